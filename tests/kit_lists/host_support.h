// What the window tests share, beyond what the value tests do: a visible top-level window that stands for a
// dialog host (it records every notification, copying the records, answers
// the host queries and lets a test run code inside a notification), child
// windows that count their paints, and a way to send from another thread.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../kit_values/values_support.h"
#include "vxwin/controls/vx_list_notify.h"
#include "vxwin/controls/vx_real_wnd.h"
#include "vxwin/controls/vx_value_notify.h"
#include "vxwin/vx_kit_messages.h"
#include "vxwin/vx_notify.h"
#include "vxwin/vx_wnd_pos.h"

// The value tests' fixtures serve these tests too.
inline void LoadListTables() { LoadValueTables(); }

// Places the element as a container of that size does: at its "pos".
inline void PlaceIn(CVxWindow& element, int width, int height) {
    VxWndPos pos = {};
    element.GetPosData(&pos);
    const int x = pos.count ? ResolvePosItem(pos.items[0], 0, width) : 0;
    const int y = pos.count ? ResolvePosItem(pos.items[1], 0, height) : 0;
    Place(element, x, y, width, height);
}

// Handles what is waiting in this thread's queue (posted messages included).
inline void PumpMessages() {
    MSG message;
    while (PeekMessageW(&message, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// One notification as the host saw it; the texts are copied while valid.
struct Notice {
    UINT code;
    UINT_PTR idFrom;
    WPARAM wParam;
    HWND from;
    VxValueNotify value;
    VxRealWndNotify moved;
    VxListNotify list;
    std::string listTag, itemTag, childTag;
    VxInvalidateNotify invalidate;
};

class TestHost {
public:
    explicit TestHost(int width = 640, int height = 480, int controlId = 0) {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = &TestHost::Procedure;
        windowClass.hInstance = GetModuleHandleW(NULL);
        windowClass.hCursor = LoadCursorW(NULL, IDC_ARROW);
        windowClass.lpszClassName = L"KitListsTestHost";
        RegisterClassW(&windowClass);
        m_window = CreateWindowExW(0, windowClass.lpszClassName, L"kit lists host", WS_POPUP | WS_VISIBLE, 0, 0,
                                   width, height, NULL, NULL, windowClass.hInstance, NULL);
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // The host's own control id, which value and move records carry.
        if (controlId) SetWindowLongPtrW(m_window, GWLP_ID, controlId);
    }
    ~TestHost() {
        if (IsWindow(m_window)) DestroyWindow(m_window);
    }
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    HWND window() const { return m_window; }

    std::vector<Notice> notices;
    std::vector<std::wstring> tooltips;
    int hostWindowQueries = 0;
    BOOL layered = FALSE;
    // Runs inside the WM_NOTIFY handler; may set the record's veto.
    std::function<void(const Notice&, LPARAM)> onNotify;

    std::vector<Notice> NoticesOf(UINT code) const {
        std::vector<Notice> found;
        for (const Notice& notice : notices)
            if (notice.code == code) found.push_back(notice);
        return found;
    }
    // The list event numbers in the order they came.
    std::vector<int> ListEvents() const {
        std::vector<int> events;
        for (const Notice& notice : notices)
            if (notice.code == NM_VX_LIST_EVENT) events.push_back(notice.list.event);
        return events;
    }
    void Clear() {
        notices.clear();
        tooltips.clear();
    }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        TestHost* self = reinterpret_cast<TestHost*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (!self) return DefWindowProcW(window, message, wParam, lParam);
        if (message == WM_NOTIFY) {
            self->Record(wParam, lParam);
            return 0;
        }
        if (message == WM_VX_UPDATE_TOOLTIP) {
            const wchar_t* text = reinterpret_cast<const wchar_t*>(wParam);
            self->tooltips.push_back(text ? text : L"");
            return 0;
        }
        if (message == WM_VX_GET_HOST_WND) {
            ++self->hostWindowQueries;
            if (lParam) *reinterpret_cast<HWND*>(lParam) = window;
            return 1;
        }
        if (message == WM_VX_QUERY_LAYERED) return self->layered;
        return DefWindowProcW(window, message, wParam, lParam);
    }

    void Record(WPARAM wParam, LPARAM lParam) {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        Notice notice = {};
        notice.code = header->code;
        notice.idFrom = header->idFrom;
        notice.wParam = wParam;
        notice.from = header->hwndFrom;
        switch (header->code) {
        case NM_VX_SLIDER_CHANGING:
        case NM_VX_SLIDER_CHANGED:
            notice.value = *reinterpret_cast<const VxValueNotify*>(lParam);
            break;
        case NM_VX_REALWND_MOVED:
            notice.moved = *reinterpret_cast<const VxRealWndNotify*>(lParam);
            break;
        case NM_VX_LIST_EVENT: {
            notice.list = *reinterpret_cast<const VxListNotify*>(lParam);
            if (notice.list.listTag) notice.listTag = notice.list.listTag;
            if (notice.list.itemTag) notice.itemTag = notice.list.itemTag;
            if (notice.list.childTag) notice.childTag = notice.list.childTag;
            break;
        }
        case NM_VX_INVALIDATE:
            notice.invalidate = *reinterpret_cast<const VxInvalidateNotify*>(lParam);
            break;
        default:
            break;
        }
        notices.push_back(notice);
        if (onNotify) onNotify(notice, lParam);
    }

    HWND m_window;
};

// A child window that counts the WM_PAINT messages it receives.
class CountingChild {
public:
    CountingChild(HWND parent, int id, BOOL visible) {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = &CountingChild::Procedure;
        windowClass.hInstance = GetModuleHandleW(NULL);
        windowClass.lpszClassName = L"KitListsCountingChild";
        RegisterClassW(&windowClass);
        m_window = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_CHILD | (visible ? WS_VISIBLE : 0), 0, 0,
                                   10, 10, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   windowClass.hInstance, NULL);
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~CountingChild() {
        if (IsWindow(m_window)) DestroyWindow(m_window);
    }
    CountingChild(const CountingChild&) = delete;
    CountingChild& operator=(const CountingChild&) = delete;

    HWND window() const { return m_window; }
    int paints = 0;

    // The child's rectangle in its parent's client coordinates.
    RECT Placement() const {
        RECT rect;
        GetWindowRect(m_window, &rect);
        MapWindowPoints(NULL, GetParent(m_window), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        CountingChild* self = reinterpret_cast<CountingChild*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == WM_PAINT && self) {
            ++self->paints;
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    HWND m_window;
};

// Runs work on a thread of its own while this thread answers the messages
// that thread sends to its windows.
class OtherThread {
public:
    static void Run(const std::function<void()>& work) {
        OtherThread context{work};
        HANDLE thread = CreateThread(NULL, 0, &OtherThread::Start, &context, 0, NULL);
        ASSERT_TRUE(thread != NULL);
        while (MsgWaitForMultipleObjects(1, &thread, FALSE, 10000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
            MSG message;
            while (PeekMessageW(&message, NULL, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        }
        CloseHandle(thread);
    }

private:
    explicit OtherThread(const std::function<void()>& work) : m_work(work) {}
    static DWORD WINAPI Start(void* parameter) {
        static_cast<OtherThread*>(parameter)->m_work();
        return 0;
    }
    std::function<void()> m_work;
};
