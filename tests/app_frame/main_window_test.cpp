// The main window as a person meets it: start page or software page, the
// tabs, closing, the initialisation result, the help link, the action
// button's re-detect.
#include "main_window_fixture.h"

#include <functional>

#include "core_wrap.h"
#include "event_hub.h"
#include "tombstone.h"
#include "vl_backup_restore_dlg.h"
#include "vl_help_dlg.h"
#include "vl_install_sys_dlg.h"
#include "vl_software_dlg.h"
#include "vl_ui_state.h"
#include "vxwin/vx_image_pools.h"

namespace {

const UINT kStartPage = 3000, kStartButton = 30001, kTabBar = 2009, kActionButton = 4001, kCloseButton = 1000;
const UINT kInstallHost = 3001, kBackupHost = 3002, kSoftwareHost = 3003, kHelpHost = 3004;

// Delivered by the hub behind whatever was posted to it before.
class EventMarker : public velmarch::EngineEventListener {
public:
    // No window of the program listens to it.
    static const int kEventId = 0x7E57;
    EventMarker() : m_delivered(FALSE) {}
    void OnEngineEvent(int eventId, const void*) override {
        if (eventId == kEventId) m_delivered = TRUE;
    }
    // Dispatches this thread's messages until the marker came.
    BOOL WaitDelivered(DWORD milliseconds) {
        const DWORD start = GetTickCount();
        while (!m_delivered) {
            const DWORD elapsed = GetTickCount() - start;
            if (elapsed >= milliseconds) return FALSE;
            MsgWaitForMultipleObjects(0, NULL, FALSE, milliseconds - elapsed, QS_ALLINPUT);
            MSG message;
            while (PeekMessageW(&message, NULL, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        }
        return TRUE;
    }

private:
    BOOL m_delivered;
};

// How many pictures the PNG pool had decoded on the interface thread when
// the main window's first paint was taken, and when a message posted behind
// it was taken: after that paint, before the thread's idle work.
const UINT kAfterFirstPaint = WM_APP + 0x3A1;
const size_t kNotYet = static_cast<size_t>(-1);
size_t g_onRequestAtFirstPaint = kNotYet;
size_t g_onRequestAfterFirstPaint = kNotYet;

LRESULT CALLBACK WatchFirstPaint(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && wParam == PM_REMOVE) {
        const MSG* message = reinterpret_cast<const MSG*>(lParam);
        wchar_t name[64] = {0};
        if (message->message == WM_PAINT && message->hwnd && g_onRequestAtFirstPaint == kNotYet &&
            GetClassNameW(message->hwnd, name, 64) && lstrcmpW(name, VLMainDlg::kWindowClass) == 0) {
            g_onRequestAtFirstPaint = VxPngPool::Instance().DecodedOnRequest();
            PostThreadMessageW(GetCurrentThreadId(), kAfterFirstPaint, 0, 0);
        } else if (message->message == kAfterFirstPaint && !message->hwnd) {
            g_onRequestAfterFirstPaint = VxPngPool::Instance().DecodedOnRequest();
        }
    }
    return CallNextHookEx(NULL, code, wParam, lParam);
}

// What the main window had made when its first paint was taken.
struct MadeAtFirstPaint {
    bool seen = false;
    int pages = 0;
    bool icon = false;
};
MadeAtFirstPaint g_madeAtFirstPaint;

int PagesMade() {
    return (VLInstallSysDlg::PeekInstance() ? 1 : 0) + (VLSoftwareDlg::PeekInstance() ? 1 : 0) +
           (VLBackupRestoreDlg::PeekInstance() ? 1 : 0) + (VLHelpDlg::PeekInstance() ? 1 : 0);
}

template <class Page>
bool PageShown() {
    Page* page = Page::PeekInstance();
    return page && IsWindowVisible(page->m_hWnd);
}

int PagesShown() {
    return (PageShown<VLInstallSysDlg>() ? 1 : 0) + (PageShown<VLSoftwareDlg>() ? 1 : 0) +
           (PageShown<VLBackupRestoreDlg>() ? 1 : 0) + (PageShown<VLHelpDlg>() ? 1 : 0);
}

LRESULT CALLBACK WatchWhatTheFirstPaintFinds(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && wParam == PM_REMOVE) {
        const MSG* message = reinterpret_cast<const MSG*>(lParam);
        wchar_t name[64] = {0};
        if (message->message == WM_PAINT && message->hwnd && !g_madeAtFirstPaint.seen &&
            GetClassNameW(message->hwnd, name, 64) && lstrcmpW(name, VLMainDlg::kWindowClass) == 0) {
            g_madeAtFirstPaint.seen = true;
            g_madeAtFirstPaint.pages = PagesMade();
            g_madeAtFirstPaint.icon = SendMessageW(message->hwnd, WM_GETICON, ICON_BIG, 0) != 0;
        }
    }
    return CallNextHookEx(NULL, code, wParam, lParam);
}

}  // namespace

// The start page is the first picture, and the four pages behind it (some
// ten windows), the window's icon and the engine's start wait until it is on
// the screen; they are all there before the person's first click can come.
TEST_F(MainWindowTest, ThePagesTheIconAndTheEngineComeAfterTheFirstPicture) {
    HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, &WatchWhatTheFirstPaintFinds, NULL, GetCurrentThreadId());
    ASSERT_TRUE(hook != NULL);
    int pagesAfter = -1, shownAfter = -1, shownAfterTheClick = -1;
    bool iconAfter = false;
    Run([&](UiAgent& a) {
        a.RunOnUi([&] {
            pagesAfter = PagesMade();
            iconAfter = window->SendMessage(WM_GETICON, ICON_BIG, 0) != 0;
        });
        WaitForInitResult(a);
        EXPECT_TRUE(a.Visible(main, kStartPage));
        // Made, the pages stay behind the start page, and the close button
        // over it takes its clicks.
        std::string closeButton = "not looked at";
        a.RunOnUi([&] {
            shownAfter = PagesShown();
            RECT rect;
            UiAgent::ElementOf(main, kCloseButton)->GetRect(&rect);
            const POINT centre = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
            closeButton = UnreachableBecause(main, centre);
        });
        EXPECT_EQ("", closeButton) << "the close button could not be clicked";
        a.Click(main, kStartButton);
        EXPECT_TRUE(a.Visible(main, kInstallHost));
        a.RunOnUi([&] { shownAfterTheClick = PagesShown(); });
    });
    UnhookWindowsHookEx(hook);
    ASSERT_TRUE(g_madeAtFirstPaint.seen) << "no first paint was seen";
    EXPECT_EQ(0, g_madeAtFirstPaint.pages) << "the first paint waited for pages it does not show";
    EXPECT_FALSE(g_madeAtFirstPaint.icon) << "the first paint waited for the icon";
    EXPECT_EQ(4, pagesAfter) << "the window was seen before its pages were made";
    EXPECT_TRUE(iconAfter);
    EXPECT_EQ(0, shownAfter) << "a page's window lay over the start page";
    EXPECT_EQ(1, shownAfterTheClick) << "the start button shows the install page alone";
}

// The start page's first picture finds its pictures decoded: they were
// decoded beside the window's making, as the program's start asks, and the
// first paint decodes none while the user waits for the window.
TEST_F(MainWindowTest, TheFirstPaintDecodesNoneOfItsPicturesOnTheInterfaceThread) {
    HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, &WatchFirstPaint, NULL, GetCurrentThreadId());
    ASSERT_TRUE(hook != NULL);
    VLMainDlg::DecodeFirstPictureBeside();
    Run([&](UiAgent& a) {
        EXPECT_TRUE(a.WaitUntil([] { return g_onRequestAfterFirstPaint != kNotYet; })) << "no first paint was seen";
        EXPECT_TRUE(a.Visible(main, kStartButton));
    });
    UnhookWindowsHookEx(hook);
    ASSERT_NE(kNotYet, g_onRequestAfterFirstPaint);
    EXPECT_EQ(g_onRequestAtFirstPaint, g_onRequestAfterFirstPaint)
        << "the first paint decoded " << g_onRequestAfterFirstPaint - g_onRequestAtFirstPaint << " pictures itself";
    EXPECT_EQ(8u, VxPngPool::Instance().DecodedBeside()) << "the first picture shows eight pictures";
}

TEST_F(MainWindowTest, StartsOnTheStartPageAndTheStartButtonOpensTheInstallTab) {
    const UINT code = Run([&](UiAgent& a) {
        EXPECT_TRUE(a.Visible(main, kStartPage));
        EXPECT_TRUE(a.Visible(main, kStartButton));
        EXPECT_FALSE(a.Visible(main, kTabBar));
        EXPECT_EQ(0, RootHeight(a, &CVxDialogHost::GetFooter));
        EXPECT_STREQ(L"Version: 2.0.7", a.Text(main, 30002).GetString());
        apptest::SaveShot(a, main, L"1-start-page");

        a.Click(main, kStartButton);
        EXPECT_FALSE(a.Visible(main, kStartPage));
        EXPECT_TRUE(a.Visible(main, kTabBar));
        EXPECT_TRUE(a.Visible(main, kInstallHost));
        EXPECT_FALSE(a.Visible(main, kSoftwareHost));
        EXPECT_EQ(120, RootHeight(a, &CVxDialogHost::GetHeader));
        EXPECT_EQ(60, RootHeight(a, &CVxDialogHost::GetFooter));
        EXPECT_STREQ(L"1", ReportField(L"vrkm_softOperate", L"startUp").GetString());
    });
    EXPECT_EQ(0u, code);
}

TEST_F(MainWindowTest, SoftwareSwitchOpensTheSoftwarePageFirst) {
    for (const wchar_t* commandLine : {L"brenvox.exe /s", L"\"C:\\x\\brenvox.exe\" -S"}) {
        // One window per test process (the event hub keeps its listeners):
        // the second form is checked by the switch reader alone.
        VLMainDlg probe;
        probe.SetCommandLine(commandLine);
        EXPECT_TRUE(probe.HasSoftwareSwitch()) << CW2A(commandLine, CP_UTF8).operator const char*();
    }
    VLMainDlg none;
    none.SetCommandLine(L"brenvox.exe /x");
    EXPECT_FALSE(none.HasSoftwareSwitch());

    Run(
        [&](UiAgent& a) {
            EXPECT_FALSE(a.Visible(main, kStartPage));
            EXPECT_TRUE(a.Visible(main, kTabBar));
            EXPECT_TRUE(a.Visible(main, kSoftwareHost));
            EXPECT_FALSE(a.Visible(main, kInstallHost));
            EXPECT_TRUE(a.Visible(main, 2007));
            EXPECT_FALSE(a.Visible(main, 2005));
            EXPECT_EQ(0, RootHeight(a, &CVxDialogHost::GetFooter));
            int page = -1;
            a.RunOnUi([&] { page = window->GetCurrentPage(); });
            EXPECT_EQ(PAGE_SOFTWARE, page);
        },
        L"brenvox.exe /s");
}

TEST_F(MainWindowTest, TabsSwitchPagesAndMarkTheHoveredTab) {
    Run([&](UiAgent& a) {
        a.Click(main, kStartButton);
        struct Tab {
            UINT tab, host, highlight;
            int footer;
            const wchar_t* shot;
        };
        const Tab tabs[] = {{2002, kBackupHost, 2006, 0, L"3-backup-tab"},
                            {2003, kSoftwareHost, 2007, 0, L"4-software-tab"},
                            {2004, kHelpHost, 2008, 0, L"5-help-tab"},
                            {2001, kInstallHost, 2005, 60, L"2-install-tab"}};
        const UINT hosts[] = {kInstallHost, kBackupHost, kSoftwareHost, kHelpHost};
        for (const Tab& t : tabs) {
            a.Click(main, t.tab);
            for (UINT host : hosts) EXPECT_EQ(host == t.host, a.Visible(main, host)) << t.tab << " host " << host;
            for (UINT mark = 2005; mark <= 2008; ++mark)
                EXPECT_EQ(mark == t.highlight, a.Visible(main, mark)) << t.tab << " highlight " << mark;
            EXPECT_EQ(t.footer, RootHeight(a, &CVxDialogHost::GetFooter)) << t.tab;
            // The mouse stays on the tab it clicked: that tab is current, so
            // it shows no hover mark.
            EXPECT_FALSE(a.Visible(main, 200901 + (t.tab - 2001))) << t.tab;
            apptest::SaveShot(a, main, t.shot);
        }
        // On the install tab now: hovering another tab marks it, moving on
        // to a third hides the first mark, leaving hides the second.
        a.Hover(main, 2002);
        EXPECT_TRUE(a.Visible(main, 200902));
        a.Hover(main, 2003);
        EXPECT_FALSE(a.Visible(main, 200902));
        EXPECT_TRUE(a.Visible(main, 200903));
        a.Leave(main);
        EXPECT_FALSE(a.Visible(main, 200903));
        a.Hover(main, 2001);
        EXPECT_FALSE(a.Visible(main, 200901)) << "the current tab is never marked";
    });
}

TEST_F(MainWindowTest, HelpTabOnTheHelpPageChangesNothing) {
    Run([&](UiAgent& a) {
        a.Click(main, kStartButton);
        a.Click(main, 2004);
        HWND help = a.WaitForHost(VLHelpDlg::kLayoutId);
        // Away from the first picture; showing the page again would start
        // it over with the first.
        a.Click(help, 31003);
        ASSERT_TRUE(a.WaitUntil([&] { return VLHelpDlg::PeekInstance()->GetCurrent() == 2; }));
        a.Click(main, 2004);
        int current = -1;
        a.RunOnUi([&] { current = VLHelpDlg::PeekInstance()->GetCurrent(); });
        EXPECT_GE(current, 2);
        EXPECT_TRUE(a.Visible(main, kHelpHost));
    });
}

TEST_F(MainWindowTest, CloseAnsweredCancelStaysAnsweredOkReportsOnceAndEndsWithEight) {
    ASSERT_NE(0, httptest::TestServerPort()) << "the test server is not running";
    const UINT code = Run([&](UiAgent& a) {
        WaitForInitResult(a);
        a.Click(main, 1000);
        EXPECT_STREQ(L"确定要退出程序吗？", a.MessageBoxText().GetString());
        EXPECT_TRUE(a.AnswerMessageBox(VLMessageBox::AnswerCancel));
        EXPECT_TRUE(a.WaitUntil([&] { return IsWindowEnabled(main) != FALSE; }));
        BOOL finished = TRUE;
        a.RunOnUi([&] { finished = window->IsFinished(); });
        EXPECT_FALSE(finished);
        EXPECT_EQ(0, Posts());

        // The system menu's close asks the same question.
        a.PostAndWait(main, WM_SYSCOMMAND, SC_CLOSE, 0);
        EXPECT_TRUE(a.AnswerMessageBox(VLMessageBox::AnswerOk));
    });
    EXPECT_EQ(8u, code);
    EXPECT_EQ(2, Posts()) << "both tables, once";
    EXPECT_NE(std::string::npos, DecodedPost(2).find("\"end\":\"1\"")) << DecodedPost(2);
    EXPECT_EQ(0, apptest::Seams().restarts);
}

// Neither the system menu's close nor a close message from outside.
TEST_F(MainWindowTest, CloseCommandWhileABoxHasDisabledTheWindowDoesNothing) {
    const UINT code = Run([&](UiAgent& a) {
        a.Click(main, 1000);
        ASSERT_FALSE(a.MessageBoxText().IsEmpty());
        const HWND box = a.FindHost(VLMessageBox::kLayoutId);
        EXPECT_FALSE(IsWindowEnabled(main));
        a.PostAndWait(main, WM_SYSCOMMAND, SC_CLOSE, 0);
        a.PostAndWait(main, WM_CLOSE, 0, 0);
        EXPECT_TRUE(IsWindow(main));
        EXPECT_TRUE(a.AnswerMessageBox(VLMessageBox::AnswerCancel));
        EXPECT_TRUE(a.WaitUntil([&] { return !IsWindow(box); })) << "the answered box is still there";
        // What the close commands may have left in the queue is taken first.
        a.PostAndWait(main, WM_NULL, 0, 0);
        EXPECT_TRUE(a.FindHost(VLMessageBox::kLayoutId) == NULL) << "a second question came from a close command";
        EXPECT_EQ(0, VLMessageBox::OpenCount());
        EXPECT_TRUE(IsWindow(main));
    });
    EXPECT_EQ(0u, code);
}

// What another program or the task list sends for a polite close asks as the
// close button does: the default would destroy the window without a
// question or the statistics.
TEST_F(MainWindowTest, CloseMessageFromOutsideAsksAsTheCloseButtonDoes) {
    ASSERT_NE(0, httptest::TestServerPort()) << "the test server is not running";
    const UINT code = Run([&](UiAgent& a) {
        WaitForInitResult(a);
        a.PostAndWait(main, WM_CLOSE, 0, 0);
        EXPECT_STREQ(L"确定要退出程序吗？", a.MessageBoxText().GetString());
        EXPECT_TRUE(a.AnswerMessageBox(VLMessageBox::AnswerCancel));
        EXPECT_TRUE(a.WaitUntil([&] { return IsWindowEnabled(main) != FALSE; }));
        EXPECT_TRUE(IsWindow(main));
        EXPECT_EQ(0, Posts());
        a.PostAndWait(main, WM_CLOSE, 0, 0);
        EXPECT_STREQ(L"确定要退出程序吗？", a.MessageBoxText().GetString());
        EXPECT_TRUE(a.AnswerMessageBox(VLMessageBox::AnswerOk));
    });
    EXPECT_EQ(8u, code);
    EXPECT_EQ(2, Posts()) << "both tables, once";
    EXPECT_EQ(0, apptest::Seams().restarts);
}

// The close question that another program's close message opens while
// another window of the program's thread is the active one is a question
// over the main window all the same: what the program would do unasked
// waits for its answer.
TEST_F(MainWindowTest, CloseQuestionAskedWhileAnotherWindowIsActiveHoldsWhatTheProgramWouldDoUnasked) {
    ASSERT_NE(0, httptest::TestServerPort()) << "the test server is not running";
    HWND other = NULL;
    const UINT code = Run([&](UiAgent& a) {
        WaitForInitResult(a);
        a.RunOnUi([&] {
            other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 60, NULL, NULL,
                                    GetModuleHandleW(NULL), NULL);
            SetActiveWindow(other);
        });
        ASSERT_TRUE(other != NULL);
        a.PostAndWait(main, WM_CLOSE, 0, 0);
        EXPECT_STREQ(L"确定要退出程序吗？", a.MessageBoxText().GetString());
        BOOL mayAct = TRUE;
        a.RunOnUi([&] { mayAct = window->MayActUnasked(VLMainDlg::UnaskedReplay); });
        EXPECT_FALSE(mayAct) << "the close question is open, yet the program may act unasked";
        EXPECT_TRUE(a.AnswerMessageBox(VLMessageBox::AnswerCancel));
        EXPECT_TRUE(a.WaitUntil([&] {
            BOOL may = FALSE;
            a.RunOnUi([&] { may = window->MayActUnasked(VLMainDlg::UnaskedReplay); });
            return may != FALSE;
        }));
        a.RunOnUi([&] { DestroyWindow(other); });
        a.PostAndWait(main, WM_CLOSE, 0, 0);
        EXPECT_TRUE(a.AnswerMessageBox(VLMessageBox::AnswerOk));
    });
    EXPECT_EQ(8u, code);
    EXPECT_EQ(0, apptest::Seams().restarts);
}

// Without a copy of the user's files running, a log-off or shutdown is not
// refused; called off, it changes nothing; when it comes, the program ends
// as a close ends it, with the statistics sent before the window answers
// (the process ends right after).
TEST_F(MainWindowTest, EndOfTheSessionWithoutACopyIsNotRefusedAndEndsAsACloseDoes) {
    ASSERT_NE(0, httptest::TestServerPort()) << "the test server is not running";
    const UINT code = Run([&](UiAgent& a) {
        WaitForInitResult(a);
        EXPECT_EQ(TRUE, apptest::SendAsTheSystem(main, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF));
        apptest::SendAsTheSystem(main, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
        EXPECT_TRUE(IsWindow(main));
        BOOL finished = TRUE;
        a.RunOnUi([&] { finished = window->IsFinished(); });
        EXPECT_FALSE(finished);
        EXPECT_EQ(0, Posts());

        apptest::SendAsTheSystem(main, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
        EXPECT_EQ(2, Posts()) << "the statistics had not gone when the window answered";
        EXPECT_TRUE(a.WaitUntil([&] { return !IsWindow(main); }));
    });
    EXPECT_EQ(8u, code);
    EXPECT_EQ(2, Posts()) << "both tables, once";
    EXPECT_EQ(0, apptest::Seams().restarts);
}

namespace {

// The window is off the screen: gone, or hidden.
bool OffTheScreen(HWND window) { return !IsWindow(window) || !IsWindowVisible(window); }

}  // namespace

// The close's OK with a statistics server that holds each post two seconds
// before it answers: the window leaves the screen at once, long before the
// first post is answered, and the statistics still go out whole after it.
TEST_F(MainWindowTest, ClosedWindowLeavesTheScreenAtOnceAndAHeldReportStillGoesOut) {
    ASSERT_NE(0, httptest::TestServerPort()) << "the test server is not running";
    UseReportPath("/fault/stall/2");
    int postsWhenGone = -1;
    const UINT code = Run([&](UiAgent& a) {
        WaitForInitResult(a);
        a.Click(main, 1000);
        EXPECT_STREQ(L"确定要退出程序吗？", a.MessageBoxText().GetString());
        EXPECT_TRUE(a.AnswerMessageBox(VLMessageBox::AnswerOk));
        EXPECT_TRUE(a.WaitUntil([&] { return OffTheScreen(main); }));
        postsWhenGone = Posts();
    });
    EXPECT_EQ(8u, code);
    EXPECT_LT(postsWhenGone, 2) << "the window stayed until the statistics were out";
    EXPECT_EQ(2, Posts()) << "both tables, once";
    EXPECT_NE(std::string::npos, DecodedPost(2).find("\"end\":\"1\"")) << DecodedPost(2);
    EXPECT_EQ(0, apptest::Seams().restarts);
}

namespace {

struct SentAsTheSystem {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // What the statistics server had when the window answered.
    std::function<int()> posts;
    int postsWhenAnswered;
};

DWORD WINAPI SendAsTheSystemThread(LPVOID parameter) {
    SentAsTheSystem* sent = static_cast<SentAsTheSystem*>(parameter);
    apptest::SendAsTheSystem(sent->window, sent->message, sent->wParam, sent->lParam);
    sent->postsWhenAnswered = sent->posts();
    return 0;
}

}  // namespace

// The end of the session with a statistics server that holds each post:
// the window is off the screen while the posts are held, and answers the
// system only once they are out, within the end's shorter bound (the
// process ends right after the answer).
TEST_F(MainWindowTest, EndOfTheSessionLeavesTheScreenFirstAndAnswersOnceTheStatisticsAreOut) {
    ASSERT_NE(0, httptest::TestServerPort()) << "the test server is not running";
    UseReportPath("/fault/stall/2");
    int postsWhenGone = -1;
    SentAsTheSystem sent = {NULL, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, [this] { return Posts(); }, -1};
    const UINT code = Run([&](UiAgent& a) {
        WaitForInitResult(a);
        sent.window = main;
        HANDLE system = CreateThread(NULL, 0, &SendAsTheSystemThread, &sent, 0, NULL);
        ASSERT_TRUE(system != NULL);
        // The interface thread is in the handler: the window is watched
        // from here.
        EXPECT_TRUE(BecomesTrue([&] { return OffTheScreen(main); }, 20000));
        postsWhenGone = Posts();
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(system, 60000));
        CloseHandle(system);
    });
    EXPECT_EQ(8u, code);
    EXPECT_LT(postsWhenGone, 2) << "the window stayed until the statistics were out";
    EXPECT_EQ(2, sent.postsWhenAnswered) << "the window answered before the statistics were out";
    EXPECT_EQ(2, Posts()) << "both tables, once";
}

TEST_F(MainWindowTest, InitialisationResultResetsTheFooterAndFillsThePublicFields) {
    Run([&](UiAgent& a) {
        WaitForInitResult(a);
        EXPECT_STREQ(L"正在检测......", a.Text(main, 4003).GetString());
        EXPECT_STREQ(L"未开启", a.Text(main, 4005).GetString());
        EXPECT_STREQ(L"未连接", a.Text(main, 4007).GetString());
        EXPECT_STREQ(L"Win7 64位", PublicField(L"version").GetString());
        EXPECT_STREQ(L"4095", PublicField(L"memory").GetString());
        EXPECT_STREQ(L"mbr", PublicField(L"diskType").GetString());
        EXPECT_STREQ(L"127.0.0.1", PublicField(L"ip").GetString());
        EXPECT_STREQ(L"test-host", PublicField(L"id").GetString());

        // The check step's messages: system checked, services ready.
        a.PostAndWait(main, WM_VL_SYSTEM_CHECKED, 0, 0);
        EXPECT_STREQ(L"Win7 64位", a.Text(main, 4003).GetString());
        a.PostAndWait(main, WM_VL_SERVICES_READY, 0, 0);
        EXPECT_STREQ(L"已开启", a.Text(main, 4005).GetString());
        EXPECT_STREQ(L"已连接", a.Text(main, 4007).GetString());

        // An event 6 without its code is ignored: the button stays as it is.
        a.PostAndWait(main, WM_VL_SET_ACTION_STATE, 0, 5);
        EXPECT_TRUE(a.Enabled(main, kActionButton));
        a.RunOnUi([&] { window->OnEngineEvent(EVT_INIT_RESULT, NULL); });
        EXPECT_TRUE(a.Enabled(main, kActionButton));
        const int code = 1;
        a.RunOnUi([&] { window->OnEngineEvent(EVT_INIT_RESULT, &code); });
        EXPECT_FALSE(a.Enabled(main, kActionButton));
    });
}

TEST_F(MainWindowTest, HelpLinkGoesOnlyThroughTheWebLinkSeam) {
    Run([&](UiAgent& a) {
        a.Click(main, 1002);
        ASSERT_EQ(1u, apptest::Seams().links.size());
        EXPECT_STREQ(velmarch::VLConfig::GetInstance()->GetHelpUrl().GetString(),
                     apptest::Seams().links[0].GetString());
        EXPECT_STREQ(L"1", ReportField(L"vrkm_softOperate", L"clickHelp").GetString());
    });
}

TEST_F(MainWindowTest, RefusedRedetectEnablesTheButtonAgainWithAMessage) {
    // The first run stays in its module step: a second run cannot start.
    modules.Hold("BackupInit");
    Run([&](UiAgent& a) {
        a.Click(main, kStartButton);
        ASSERT_TRUE(modules.WaitUntilHeld());
        a.RunOnUi([&] { window->SendMessage(WM_VL_SET_ACTION_TEXT, ACTION_TEXT_REDETECT, 0); });
        a.PostAndWait(main, WM_VL_SET_ACTION_STATE, 0, 5);
        a.Click(main, kActionButton);
        EXPECT_FALSE(a.MessageBoxText().IsEmpty()) << "the refusal is told";
        EXPECT_TRUE(a.AnswerMessageBox(VLMessageBox::AnswerOk));
        EXPECT_TRUE(a.WaitUntil([&] { return !(UiAgent::ElementOf(main, kActionButton)->GetState() & 0x10); }));
        EXPECT_STREQ(L"重新检测", a.Text(main, kActionButton).GetString());
        modules.ReleaseHeldCall();
    });
}

TEST_F(MainWindowTest, RedetectRunsTheEngineAgainWithOneProbe) {
    Run([&](UiAgent& a) {
        a.Click(main, kStartButton);
        WaitForInitResult(a);
        ASSERT_TRUE(a.WaitUntil([&] { return modules.CountOf("RebootInit") == 1; }));
        ASSERT_TRUE(velmarch::VLCoreWrap::GetInstance()->WaitForEngineThread(10000));
        a.RunOnUi([&] { window->SendMessage(WM_VL_SET_ACTION_TEXT, ACTION_TEXT_REDETECT, 0); });
        a.PostAndWait(main, WM_VL_SET_ACTION_STATE, 0, 5);
        a.Click(main, kActionButton);
        EXPECT_FALSE(a.Enabled(main, kActionButton));
        // The second run's result disables the button again after the
        // inspection ran a second time.
        EXPECT_TRUE(a.WaitUntil([&] { return modules.CountOf("EnvDetectorInit") == 2; }));
        EXPECT_EQ(1, modules.CountOf("BackupInit")) << "a re-detect repeats inspection and configuration only";
    });
}

// A window closed while the engine is still starting: the engine's first
// result, still queued when the window ended, reaches no dead window, and a
// later main window in the same process hears the next one. The first
// window's memory is marked when it is deleted, so a call into it faults.
TEST_F(MainWindowTest, AnInitResultQueuedWhenTheWindowEndedReachesNoDeadWindow) {
    Tombstoned<VLMainDlg>* first = new Tombstoned<VLMainDlg>;
    {
        UiAgent agent;
        first->SetCommandLine(L"brenvox.exe");
        agent.Start([&](UiAgent& a) {
            HWND window = a.WaitForHost(VLMainDlg::kLayoutId);
            a.RunOnUi([&] {
                if (window) first->EndDialog(0);
            });
        });
        first->DoModal(NULL, NULL);
        agent.Join();
    }
    delete first;

    const int engineReady = CORE_INIT_OK;
    velmarch::EngineEventHub* hub = velmarch::EngineEventHub::GetInstance();
    hub->PostEvent(EVT_INIT_RESULT, &engineReady, sizeof(engineReady));
    // An event posted behind it comes after it: once that one is delivered,
    // the first result has been too.
    EventMarker marker;
    hub->AddListener(EventMarker::kEventId, &marker);
    hub->PostEvent(EventMarker::kEventId, NULL, 0);
    EXPECT_TRUE(marker.WaitDelivered(10000)) << "the hub delivered nothing within 10 s";
    hub->RemoveListener(&marker);
    EXPECT_EQ(0, testbed::DisturbedTombstones());

    Run([&](UiAgent& a) { WaitForInitResult(a); });
}
