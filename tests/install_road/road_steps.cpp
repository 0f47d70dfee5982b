/*
 * Gives road test scripts their questions about the windows and the few moves and waits they need.
 * A script's question is carried to the interface thread with RunOnUi, whose lambda writes into a
 * local of the helper, so the helper relies on the call having finished before it returns that
 * local. Waits poll a condition through WaitUntil, and on a timeout they record a non-fatal
 * failure and hand the outcome back. The countdown helpers share file-level state fed by an
 * observer on the main window, and HubEvents keeps its own tallies under a lock.
 */
#include "road_steps.h"

#include <gtest/gtest.h>

#include "vxwin/controls/vx_image_wnd.h"
#include "vxwin/controls/vx_list_item.h"
#include "vxwin/controls/vx_list_wnd.h"
#include "download/download_events.h"
#include "engine_events.h"
#include "vl_check_env_dlg.h"
#include "vl_download_dlg.h"
#include "vl_install_sys_dlg.h"
#include "vl_main_dlg.h"
#include "vl_message_box.h"
#include "vl_reboot_dlg.h"
#include "vl_ui_state.h"
#include "vxwin/vx_dialog_host.h"

namespace roadtest {

namespace {

std::string Utf8(const CString& text) { return std::string(CW2A(text, CP_UTF8)); }

// Touches the window directly, so it is called from inside a RunOnUi lambda. The class tag is
// checked before the static_cast, which checks nothing itself; a missing or different element
// gives null.
CVxListWnd* ListOf(HWND check) {
    CVxWindow* element = UiAgent::ElementOf(check, VLCheckEnvDlg::ItemList);
    return element && element->IsClass(CVxListWnd::StaticTagName()) ? static_cast<CVxListWnd*>(element) : nullptr;
}

// Looked up afresh on each call, so no pointer outlives the window; callers take null as "no main
// window".
VLMainDlg* MainWindow() {
    const HWND window = VLHostRegistry::FindByLayout(HOST_MAIN);
    return window ? static_cast<VLMainDlg*>(VLHostRegistry::Find(window)) : nullptr;
}

}  // namespace

std::string TextOf(UiAgent& agent, HWND host, UINT id) { return Utf8(agent.Text(host, id)); }

// Reads the element where it stands, so the caller must already be on the interface thread; SkinOf
// brings a script there. A missing element answers "" just as one that is not an image does.
std::string SkinNow(HWND host, UINT id) {
    CVxWindow* element = UiAgent::ElementOf(host, id);
    if (element && (element->IsClass("img") || element->IsClass("imgbtn")))
        return static_cast<CVxImageWnd*>(element)->GetSkinName().GetString();
    return std::string();
}

std::string SkinOf(UiAgent& agent, HWND host, UINT id) {
    std::string skin;
    agent.RunOnUi([&] { skin = SkinNow(host, id); });
    return skin;
}

int CurrentStep(UiAgent& agent) {
    int step = -1;
    agent.RunOnUi([&] {
        if (VLInstallSysDlg* page = VLInstallSysDlg::PeekInstance()) step = page->GetCurrentStep();
    });
    return step;
}

int UiState(UiAgent& agent) {
    int state = -1;
    agent.RunOnUi([&] { state = VLUIState::GetInstance()->GetState(); });
    return state;
}

bool RebootPrompt(UiAgent& agent) {
    bool prompt = false;
    agent.RunOnUi([&] {
        if (VLMainDlg* main = MainWindow()) prompt = main->IsRebootPrompt() != FALSE;
    });
    return prompt;
}

namespace {

// Read and written on the interface thread only.
int g_countdownStarts = 0;
// The value of g_countdownStarts at the last look; a difference between the two means a countdown
// started since then.
int g_startsLooked = 0;
bool g_catchNext = false;
bool g_caught = false;
std::string g_caughtText;

void SeenStarting(HWND main) {
    ++g_countdownStarts;
    if (!g_catchNext) return;
    // One catch per request: a later countdown is counted but keeps its timer until
    // CatchNextCountdown is called again.
    g_catchNext = false;
    KillTimer(main, VLMainDlg::kCountdownTimer);
    g_caughtText = Utf8(UiAgent::ElementOf(main, kActionButton)->GetInnerText());
    g_caught = true;
}

}  // namespace

// Clears the counts and any pending catch whether switching on or off, so one test's countdowns do
// not show up in the next; off also takes the observer away.
void WatchCountdowns(bool on) {
    g_countdownStarts = g_startsLooked = 0;
    g_catchNext = g_caught = false;
    g_caughtText.clear();
    VLMainDlg::SetCountdownObserver(on ? &SeenStarting : nullptr);
}

void CatchNextCountdown(UiAgent& agent) {
    agent.RunOnUi([] {
        g_catchNext = true;
        // Forgets an earlier catch, or StoppedCountdownText would answer at once with the old
        // text.
        g_caught = false;
    });
}

bool CountdownArmed(UiAgent& agent, HWND main) {
    bool armed = false;
    agent.RunOnUi([&] {
        // KillTimer comes first because || stops at the first true operand: the other way round, a
        // new start would leave the timer running. The counts add the case of a countdown that
        // started and is already over: with 2 starts and 1 looked at, the answer is true though no
        // timer is left.
        armed = KillTimer(main, VLMainDlg::kCountdownTimer) != FALSE || g_countdownStarts != g_startsLooked;
        g_startsLooked = g_countdownStarts;
    });
    return armed;
}

// Needs CatchNextCountdown beforehand, since only a caught start ends the wait. On a timeout the
// text is empty.
std::string StoppedCountdownText(UiAgent& agent, HWND main, DWORD milliseconds) {
    std::string text;
    const BOOL stopped = agent.WaitUntil(
        [&] {
            if (!g_caught) return false;
            text = g_caughtText;
            // Marks the caught start as looked at, so that CountdownArmed afterwards reports only
            // a newer one.
            g_startsLooked = g_countdownStarts;
            return true;
        },
        milliseconds);
    EXPECT_TRUE(stopped) << "the countdown never started; the action button reads " << TextOf(agent, main, kActionButton);
    return text;
}

bool RebootPrepared(UiAgent& agent) {
    bool prepared = false;
    agent.RunOnUi([&] {
        if (VLRebootDlg* reboot = VLRebootDlg::PeekInstance()) prepared = reboot->IsRebootPrepared() != FALSE;
    });
    return prepared;
}

bool TrayIconShown(UiAgent& agent) {
    bool shown = false;
    agent.RunOnUi([&] {
        if (VLMainDlg* main = MainWindow()) shown = main->HasTrayIcon() != FALSE;
    });
    return shown;
}

bool WaitForMainEnd(UiAgent& agent, DWORD milliseconds) {
    const BOOL ended = agent.WaitUntil(
        [&] {
            // A main window that is already gone counts as ended too.
            VLMainDlg* main = MainWindow();
            return !main || main->IsFinished();
        },
        milliseconds);
    EXPECT_TRUE(ended) << "the main window did not end";
    return ended != FALSE;
}

int MessageBoxesOpen(UiAgent& agent) {
    int open = 0;
    agent.RunOnUi([&] { open = VLMessageBox::OpenCount(); });
    return open;
}

// Answers -1 when there is no list, which keeps that apart from an empty list's 0.
int RowCount(UiAgent& agent, HWND check) {
    int count = -1;
    agent.RunOnUi([&] {
        if (CVxListWnd* list = ListOf(check)) count = list->GetItemCount();
    });
    return count;
}

int RowImageId(UiAgent& agent, HWND check, int row) {
    int id = -1;
    agent.RunOnUi([&] {
        CVxListWnd* list = ListOf(check);
        CVxWindow* item = list ? list->GetItem(row) : nullptr;
        if (item) id = item->GetCmdID();
    });
    return id;
}

std::string RowMarkSkin(UiAgent& agent, HWND check, int row) {
    std::string skin;
    agent.RunOnUi([&] {
        CVxListWnd* list = ListOf(check);
        CVxListItem* item = list ? static_cast<CVxListItem*>(list->GetItem(row)) : nullptr;
        CVxWindow* mark = item ? item->FindChildByCmdID(VLCheckEnvDlg::kRowMarkId) : nullptr;
        if (mark && mark->IsClass("img")) skin = static_cast<CVxImageWnd*>(mark)->GetSkinName().GetString();
    });
    return skin;
}

// Answers the first row with the id, or -1. Without a list RowCount gives -1, so the loop does not
// run. Each row is read in its own turn on the interface thread, so the list should not be
// changing meanwhile.
int RowOfImage(UiAgent& agent, HWND check, int imageId) {
    const int count = RowCount(agent, check);
    for (int row = 0; row < count; ++row)
        if (RowImageId(agent, check, row) == imageId) return row;
    return -1;
}

// The row's place is worked out on the interface thread and the click is sent afterwards. The -1
// start value stays when the row is missing, and the assertion then leaves before clicking; being
// fatal it ends only this function, not the calling script.
void ClickRow(UiAgent& agent, HWND check, int row) {
    POINT centre = {-1, -1};
    agent.RunOnUi([&] {
        CVxListWnd* list = ListOf(check);
        CVxWindow* item = list ? list->GetItem(row) : nullptr;
        if (!item) return;
        RECT listRect, rowRect;
        list->GetRect(&listRect);
        item->GetRect(&rowRect);
        // Rows are placed in the list's own coordinates.
        centre.x = listRect.left + (rowRect.left + rowRect.right) / 2;
        // With the list's top at 100 and a row from 40 to 80, the click lands at y = 100 + 60 =
        // 160.
        centre.y = listRect.top + (rowRect.top + rowRect.bottom) / 2;
    });
    ASSERT_GE(centre.x, 0) << "no row " << row;
    agent.ClickAt(check, centre);
}

int SelectedImageId(UiAgent& agent) {
    int id = -1;
    agent.RunOnUi([&] {
        if (VLCheckEnvDlg* check = VLCheckEnvDlg::PeekInstance()) id = check->GetSelectedSystem().id;
    });
    return id;
}

bool DownloadActive(UiAgent& agent) {
    bool active = false;
    agent.RunOnUi([&] {
        if (VLDownloadDlg* download = VLDownloadDlg::PeekInstance()) active = download->IsDownloadActive() != FALSE;
    });
    return active;
}

bool ImageVerified(UiAgent& agent) {
    bool verified = false;
    agent.RunOnUi([&] {
        if (VLDownloadDlg* download = VLDownloadDlg::PeekInstance()) verified = download->IsImageVerified() != FALSE;
    });
    return verified;
}

bool WaitForText(UiAgent& agent, HWND host, UINT id, const wchar_t* text, DWORD milliseconds) {
    const CString wanted(text);
    const BOOL seen = agent.WaitUntil(
        [&] {
            CVxWindow* element = UiAgent::ElementOf(host, id);
            return element && element->GetInnerText() == wanted;
        },
        milliseconds);
    EXPECT_TRUE(seen) << "element " << id << " never read " << Utf8(wanted) << ", it reads "
                      << TextOf(agent, host, id);
    return seen != FALSE;
}

// A missing element reads as "", which ends the wait when the old text was not empty. On a timeout
// the old text is returned along with the failure.
std::string WaitForOtherText(UiAgent& agent, HWND host, UINT id, const std::string& old, DWORD milliseconds) {
    std::string now = old;
    agent.WaitUntil(
        [&] {
            CVxWindow* element = UiAgent::ElementOf(host, id);
            now = element ? Utf8(element->GetInnerText()) : std::string();
            return now != old;
        },
        milliseconds);
    EXPECT_NE(old, now) << "element " << id << " kept " << old;
    return now;
}

bool WaitForStep(UiAgent& agent, int step, DWORD milliseconds) {
    const BOOL reached = agent.WaitUntil(
        [&] {
            VLInstallSysDlg* page = VLInstallSysDlg::PeekInstance();
            return page && page->GetCurrentStep() == step;
        },
        milliseconds);
    EXPECT_TRUE(reached) << "step " << step << " never came; the page is on " << CurrentStep(agent);
    return reached != FALSE;
}

bool WaitForCheckEnd(UiAgent& agent, HWND main, HWND check, DWORD milliseconds) {
    const BOOL ended = agent.WaitUntil(
        [&] {
            CVxWindow* button = UiAgent::ElementOf(main, kActionButton);
            // Both conditions are needed: the button's state alone does not show that the last
            // item has turned.
            return button && !button->IsDisabled(TRUE) && SkinNow(check, 3123031) != "empty_circle";
        },
        milliseconds);
    EXPECT_TRUE(ended) << "the check did not end";
    return ended != FALSE;
}

// The hub holds a plain pointer to this listener, so it must be taken off before the object goes.
HubEvents::~HubEvents() { Stop(); }

void HubEvents::Listen(UiAgent& agent, const std::vector<int>& eventIds) {
    agent.RunOnUi([&] {
        for (int id : eventIds) velmarch::EngineEventHub::GetInstance()->AddListener(id, this);
        m_listening = true;
    });
}

// May be called repeatedly: the flag lets only the first call after Listen reach the hub. The
// counts are kept, so they can still be read afterwards.
void HubEvents::Stop() {
    if (m_listening) velmarch::EngineEventHub::GetInstance()->RemoveListener(this);
    m_listening = false;
}

void HubEvents::OnEngineEvent(int eventId, const void* data) {
    // The lock is for Count and LastDone, which a script may call from its own thread while an
    // event is being delivered.
    CSyncLockGuard guard(&m_lock);
    ++m_counts[eventId];
    // The data is read as a progress record for this event alone; other events are just counted.
    if (eventId == EVT_DOWNLOAD_PROGRESS && data)
        m_lastDone = static_cast<const velmarch::DownloadProgressEvent*>(data)->progress.done;
}

int HubEvents::Count(int eventId) const {
    CSyncLockGuard guard(&m_lock);
    // Looks up with find, as operator[] would insert an entry and cannot be used in a const
    // method; an event not heard yet counts 0.
    std::map<int, int>::const_iterator found = m_counts.find(eventId);
    return found == m_counts.end() ? 0 : found->second;
}

LONGLONG HubEvents::LastDone() const {
    CSyncLockGuard guard(&m_lock);
    return m_lastDone;
}

}  // namespace roadtest
