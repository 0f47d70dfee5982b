// What the install road scripts ask of the windows, each read on the
// interface thread, and the moves they make that the agent has no word for
// (a click on a list row).
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "cstring.h"
#include "event_hub.h"
#include "system/sync_lock.h"
#include "ui_agent.h"

namespace roadtest {

// Layout ids of the windows a script finds.
enum RoadHost {
    HOST_MAIN = 100,
    HOST_INSTALL = 3001,
    HOST_CHECK = 3123,
    HOST_DOWNLOAD = 3125,
    HOST_REBOOT = 3126,
    HOST_MESSAGE_BOX = 3127,
};

// The main window's action button.
const UINT kActionButton = 4001;

std::string TextOf(UiAgent& agent, HWND host, UINT id);
// The skin an image element draws ("" when the element is not an image).
std::string SkinOf(UiAgent& agent, HWND host, UINT id);
// The same on the interface thread (in a WaitUntil condition).
std::string SkinNow(HWND host, UINT id);
int CurrentStep(UiAgent& agent);
int UiState(UiAgent& agent);
// The main window's view of the flow.
bool RebootPrompt(UiAgent& agent);
bool TrayIconShown(UiAgent& agent);
// The countdown's starts, seen in the turn of the interface thread that
// arms its timer (the road bed watches them for every test).
void WatchCountdowns(bool on);
// The next countdown that starts is caught in that turn: its own timer is
// taken away before any tick of it can come, and the action button's text
// of that moment is kept. Asked for before the countdown can start.
void CatchNextCountdown(UiAgent& agent);
// Whether the restart countdown's timer runs, or a countdown started since
// the last look (asking stops it).
bool CountdownArmed(UiAgent& agent, HWND main);
// Waits until the countdown asked for by CatchNextCountdown has started and
// answers the action button's text as it was then: no tick of the
// one-second timer can come between its start and the test's check.
std::string StoppedCountdownText(UiAgent& agent, HWND main, DWORD milliseconds = 30000);
// The reboot step's first showing prepared the boot.
bool RebootPrepared(UiAgent& agent);
// Waits until the main window has run its end (report, restart when asked).
bool WaitForMainEnd(UiAgent& agent, DWORD milliseconds = 60000);
int MessageBoxesOpen(UiAgent& agent);

// Rows of the check step's list: how many, the id of a row, the skin of its
// check mark, and a real left click on its centre.
int RowCount(UiAgent& agent, HWND check);
int RowImageId(UiAgent& agent, HWND check, int row);
std::string RowMarkSkin(UiAgent& agent, HWND check, int row);
int RowOfImage(UiAgent& agent, HWND check, int imageId);
void ClickRow(UiAgent& agent, HWND check, int row);

// The selected image of the check step.
int SelectedImageId(UiAgent& agent);
bool DownloadActive(UiAgent& agent);
bool ImageVerified(UiAgent& agent);

// Waits until the element's text is the given one.
bool WaitForText(UiAgent& agent, HWND host, UINT id, const wchar_t* text, DWORD milliseconds = 30000);
// Waits until the element's text differs from the given one; answers the new text.
std::string WaitForOtherText(UiAgent& agent, HWND host, UINT id, const std::string& old, DWORD milliseconds = 30000);
bool WaitForStep(UiAgent& agent, int step, DWORD milliseconds = 30000);
// Waits for the end of the check's animation: its last item turned and the
// action button enabled again.
bool WaitForCheckEnd(UiAgent& agent, HWND main, HWND check, DWORD milliseconds = 60000);

// Counts the engine events the windows were given. Listening from the
// moment the script asks (after the download step registered), it hears
// each event after the step did.
class HubEvents : public velmarch::EngineEventListener {
public:
    ~HubEvents() override;
    void Listen(UiAgent& agent, const std::vector<int>& eventIds);
    // On the interface thread, where the hub calls.
    void Stop();
    void OnEngineEvent(int eventId, const void* data) override;
    int Count(int eventId) const;
    // The bytes done of the last download progress event.
    LONGLONG LastDone() const;

private:
    mutable CSyncLock m_lock;
    std::map<int, int> m_counts;
    LONGLONG m_lastDone = -1;
    bool m_listening = false;
};

}  // namespace roadtest
