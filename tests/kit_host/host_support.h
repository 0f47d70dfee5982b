// What the host tests share: the kit tables, elements of the tests' own that
// write what they receive into a log, a window class over the dialog host
// that writes the host's notifications into the same log, and small helpers
// for driving windows by message.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "kit_support.h"
#include "message_sequence.h"
#include "tombstone.h"
#include "vxwin/controls/vx_real_wnd.h"
#include "vxwin/vx_dialog.h"
#include "vxwin/vx_dialog_button.h"
#include "vxwin/vx_dialog_view.h"
#include "vxwin/vx_kit_messages.h"
#include "vxwin/vx_notify.h"
#include "vxwin/vx_window_registry.h"

using testbed::MessageLog;
using testbed::MessageName;
using testbed::SameSequence;

// The program's tables with the fixture folder's blocks after them.
inline void LoadHostTables() { LoadKitTablesFrom(L"kit_host"); }

inline std::string NotifyName(UINT code) {
    switch (code) {
    case NM_VX_CLICK: return "CLICK";
    case NM_VX_MOUSE_MOVE: return "MOVE";
    case NM_VX_MOUSE_LEAVE: return "LEAVE";
    case NM_VX_LBUTTON_DOWN: return "LDOWN";
    case NM_VX_LBUTTON_DBLCLK: return "DBLCLK";
    case NM_VX_RBUTTON_DOWN: return "RDOWN";
    case NM_VX_RBUTTON_UP: return "RUP";
    default: return std::to_string(code);
    }
}

inline std::string ElementMessageName(UINT message) {
    if (message == WM_VX_TRACK_POINT) return "TRACK_POINT";
    if (message == WM_VX_TRACK_LEAVE) return "TRACK_LEAVE";
    if (message == WM_VX_TRACK_END) return "TRACK_END";
    return MessageName(message);
}

// An element with the base's look that logs the input messages it gets
// ("elem 5 WM_LBUTTONDOWN"); under a tag of the tests' own, or standing in
// for a control tag where only the tag matters to the host.
template <const char* Tag>
class RecordingElementT : public CVxWindow {
public:
    VX_DECLARE_TAG(RecordingElementT, Tag)

    BOOL ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (log && IsLogged(message)) {
            std::string line = "elem " + std::to_string(GetCmdID()) + " " + ElementMessageName(message);
            if (message == WM_VX_TRACK_POINT || message == WM_VX_TRACK_END)
                line += " " + std::to_string(static_cast<unsigned long>(wParam));
            log->Add(line);
        }
        if (message == reactTo && reaction) {
            SetMessageHandled(TRUE);
            result = 0;
            React();
            return TRUE;
        }
        return CVxWindow::ProcessMessage(window, message, wParam, lParam, result);
    }
    DWORD ModifyState(DWORD add, DWORD remove) override {
        const DWORD before = CVxWindow::ModifyState(add, remove);
        if ((remove & reactToLosing) && reaction) React();
        return before;
    }

    // Deleted, the tests' elements become tombstones, so that any later use
    // of one shows.
    static void operator delete(void* memory, std::size_t size) { testbed::Bury(memory, size); }

    MessageLog* log = nullptr;
    // Runs the window class's code (as a control's notification does) instead
    // of the element's own handling of the message reactTo, or after losing
    // a state bit of reactToLosing; the element touches nothing of itself
    // afterwards, so the code may delete it.
    UINT reactTo = 0;
    DWORD reactToLosing = 0;
    std::function<void()> reaction;

private:
    void React() {
        // A copy: the element and its reaction may be gone when it returns.
        const std::function<void()> run = reaction;
        run();
    }
    static bool IsLogged(UINT message) {
        switch (message) {
        case WM_MOUSEMOVE:
        case WM_MOUSELEAVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MOUSEWHEEL:
            return true;
        default:
            return message == WM_VX_TRACK_POINT || message == WM_VX_TRACK_LEAVE || message == WM_VX_TRACK_END;
        }
    }
};

// A recording element that answers to a control's tag. The kit's built-in
// tags win over any creator, so layouts name the stand-in by a tag of the
// tests' own ("rec_button") and the host sees the control's ("button").
template <const char* LayoutTag, const char* ClassTag>
class StandInT : public RecordingElementT<ClassTag> {
public:
    static StandInT* CreateIfTag(const char* tag) {
        return (tag && strcmp(tag, LayoutTag) == 0) ? new StandInT : NULL;
    }
};

inline constexpr char kRecordingTag[] = "rec";
inline constexpr char kButtonTag[] = "button";
inline constexpr char kRadioTag[] = "radio";
inline constexpr char kButtonStandInTag[] = "rec_button";
inline constexpr char kRadioStandInTag[] = "rec_radio";
typedef RecordingElementT<kRecordingTag> RecordingElement;
typedef StandInT<kButtonStandInTag, kButtonTag> ButtonStandIn;
typedef StandInT<kRadioStandInTag, kRadioTag> RadioStandIn;

// Makes the tests' elements (and gives them the log); every other tag goes
// to the kit's own creator.
class TestCreator : public IVxControlCreator {
public:
    CVxWindow* CreateControl(const char* tag) override {
        if (tag && strcmp(tag, "rec_dlgbtn") == 0) {
            // A "dlgbtn" that becomes a tombstone when deleted.
            CVxDialogButton* button = new Tombstoned<CVxDialogButton>;
            button->SetControlCreator(this);
            return button;
        }
        if (tag && strcmp(tag, "rec_dlg") == 0) {
            // A "dlg" that becomes a tombstone when deleted.
            CVxDialog* dialog = new Tombstoned<CVxDialog>;
            dialog->SetControlCreator(this);
            return dialog;
        }
        if (RecordingElement* element = RecordingElement::CreateIfTag(tag)) return Logging(element);
        if (ButtonStandIn* element = ButtonStandIn::CreateIfTag(tag)) return Logging(element);
        if (RadioStandIn* element = RadioStandIn::CreateIfTag(tag)) return Logging(element);
        return m_kit.CreateControl(tag);
    }
    MessageLog* log = nullptr;

private:
    template <class Element>
    CVxWindow* Logging(Element* element) {
        element->log = log;
        return element;
    }
    CVxControlCreator m_kit;
};

// A window class over the host: its map takes the host's own events
// (idFrom -1), logs them ("notify CLICK 5 rec") and hands them to the test.
class TestHost : public CVxDialogViewImplEx<TestHost, CVxDialog, ATL::CWindow, ATL::CWinTraits<0x52010000, 0x10000>> {
public:
    typedef CVxDialogViewImplEx<TestHost, CVxDialog, ATL::CWindow, ATL::CWinTraits<0x52010000, 0x10000>> Host;

    // With layout text the host is loaded from it; without, from its id.
    TestHost(MessageLog* log, const char* layout, UINT layoutId = 0) : Host(layoutId), m_log(log) {
        m_creator.log = log;
        SetControlCreator(&m_creator);
        if (layout) {
            EXPECT_TRUE(LoadLayout(layout));
        }
    }

    BEGIN_MSG_MAP_EX(TestHost)
        NOTIFY_ID_HANDLER_EX(VX_HOST_NOTIFY_ID, OnHostEvent)
        NOTIFY_CODE_HANDLER_EX(NM_VX_REALWND_MOVED, OnRealWindowMoved)
        MESSAGE_HANDLER_EX(WM_INITDIALOG, OnInitDialog)
        MESSAGE_RANGE_HANDLER_EX(WM_APP, WM_APP + 0x3FFF, OnAppMessage)
        CHAIN_MSG_MAP(Host)
    END_MSG_MAP()

    std::function<void(const VxItemNotify&)> onEvent;
    // A hosted real window's move report (code 2).
    std::function<void(const VxRealWndNotify&)> onRealWindowMoved;
    std::function<void()> onInitDialog;
    std::function<LRESULT(UINT, WPARAM, LPARAM)> onAppMessage;

    CVxWindow* Element(UINT id) { return FindChildByCmdID(id); }

private:
    LRESULT OnHostEvent(LPNMHDR header) {
        const VxItemNotify* notify = reinterpret_cast<const VxItemNotify*>(header);
        std::string line = "notify " + NotifyName(header->code) + " " + std::to_string(notify->itemId);
        if (notify->tag) line += std::string(" ") + notify->tag;
        if (m_log) m_log->Add(line);
        if (onEvent) {
            // A copy: the handler may delete this host, and itself with it.
            const std::function<void(const VxItemNotify&)> run = onEvent;
            run(*notify);
        }
        return 0;
    }
    LRESULT OnRealWindowMoved(LPNMHDR header) {
        const VxRealWndNotify* notify = reinterpret_cast<const VxRealWndNotify*>(header);
        if (m_log) m_log->Add("moved " + std::to_string(notify->id));
        if (onRealWindowMoved) {
            // A copy: the handler may delete this host, and itself with it.
            const std::function<void(const VxRealWndNotify&)> run = onRealWindowMoved;
            run(*notify);
        }
        return 0;
    }
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM) {
        if (onInitDialog) onInitDialog();
        return TRUE;
    }
    LRESULT OnAppMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        if (onAppMessage) return onAppMessage(message, wParam, lParam);
        SetMsgHandled(FALSE);
        return 0;
    }

    MessageLog* m_log;
    TestCreator m_creator;
};

// Records every call of a paint hook ("before 5", "after 5").
class RecordingPaintHook : public IVxWindowPaintHook {
public:
    BOOL NotifyPaint(CVxWindow* element, HDC, const RECT*, BOOL before) override {
        calls.push_back(std::string(before ? "before " : "after ") + std::to_string(element->GetCmdID()));
        return TRUE;
    }
    std::vector<std::string> calls;
};

inline LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

inline RECT RectOf(const CVxWindow* element) {
    RECT rect = {0, 0, 0, 0};
    if (element) element->GetRect(&rect);
    return rect;
}

inline RECT WindowRectOf(HWND window) {
    RECT rect = {0, 0, 0, 0};
    GetWindowRect(window, &rect);
    return rect;
}

// Paints the host into a canvas of its client size, as WM_PRINT does.
inline void PrintInto(HWND window, TestCanvas& canvas) {
    SendMessageW(window, WM_PRINT, reinterpret_cast<WPARAM>(canvas.dc()), PRF_CLIENT);
}

// Dispatches everything queued for this thread.
inline void PumpPending() {
    MSG message;
    while (PeekMessageW(&message, NULL, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Runs work on a thread of its own while this thread answers the messages
// it sends (a cross-thread SendMessage waits for the window's thread).
void RunOnWorkerWhilePumping(const std::function<void()>& work);

// The mouse stays far from the windows under test, so that the display
// sends them no moves of its own.
inline void ParkTheMouse() { SetCursorPos(1270, 1010); }
