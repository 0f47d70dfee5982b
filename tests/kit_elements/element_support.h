// What the element tests share beyond the kit's test support: the fixture
// folder, a plain element class and a host window that records the
// notifications elements send it.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kit_support.h"
#include "vxwin/vx_notify.h"

inline CStringW ElementFixtures() { return testbed::FixturesFolder(L"kit_elements"); }

// The program's tables with the fixture folder's blocks after them.
inline void LoadKitTables() { LoadKitTablesFrom(L"kit_elements"); }

// The registry's skin of that name; a test fails when there is none.
inline CVxSkinBase* SkinNamed(const char* name) {
    CVxSkinBase* skin = VxSkinRegistry::Instance().GetSkin(name);
    EXPECT_TRUE(skin != NULL) << name;
    return skin;
}

// The plain element: the base class's behaviour only.
class TestElement : public CVxWindow {
public:
    VX_DECLARE_TAG(TestElement, "testelem")
};

// A message-only window that records every WM_NOTIFY sent to it. It needs no
// display; a control id makes it look like a child host to the elements.
class RecordingHost {
public:
    struct Notice {
        UINT code;
        WPARAM wParam;
        DWORD element;     // code 1000
        RECT rect;         // code 1000
        NMHDR header;
        UINT itemId;       // code 6
        std::string tag;   // code 6
        int mouseEvent;    // code 6
    };

    explicit RecordingHost(int controlId = 0) {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = &RecordingHost::Procedure;
        windowClass.hInstance = GetModuleHandleW(NULL);
        windowClass.lpszClassName = L"KitElementsRecordingHost";
        RegisterClassW(&windowClass);
        m_window = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL,
                                   windowClass.hInstance, NULL);
        if (controlId) SetWindowLongPtrW(m_window, GWLP_ID, controlId);
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~RecordingHost() { Destroy(); }
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    HWND window() const { return m_window; }
    const std::vector<Notice>& notices() const { return m_notices; }
    void ClearNotices() { m_notices.clear(); }
    // The host window goes away while elements still point to it.
    void Destroy() {
        if (m_window) DestroyWindow(m_window);
        m_window = NULL;
    }
    // Runs inside the WM_NOTIFY handler, as a real host's code would.
    void OnNotify(const std::function<void()>& handler) { m_handler = handler; }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        RecordingHost* self = reinterpret_cast<RecordingHost*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == WM_NOTIFY && self) {
            const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
            Notice notice = {};
            notice.code = header->code;
            notice.wParam = wParam;
            notice.header = *header;
            if (header->code == NM_VX_INVALIDATE) {
                const VxInvalidateNotify* invalidate = reinterpret_cast<const VxInvalidateNotify*>(lParam);
                notice.element = invalidate->element;
                notice.rect = invalidate->rect;
            } else if (header->code == NM_VX_ELEMENT_MOUSE) {
                const VxItemNotify* report = reinterpret_cast<const VxItemNotify*>(lParam);
                notice.itemId = report->itemId;
                notice.tag = report->tag ? report->tag : "(null)";
                notice.mouseEvent = report->mouseEvent;
            }
            self->m_notices.push_back(notice);
            if (self->m_handler) self->m_handler();
            return 77;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    HWND m_window;
    std::vector<Notice> m_notices;
    std::function<void()> m_handler;
};
