// What the install road scripts ask of the windows, each read on the
// interface thread, and the moves they make that the agent has no word for
// (a click on a list row).
#pragma once

#include <windows.h>

#include <string>

#include "cstring.h"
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
// Whether the restart countdown's timer runs (asking stops it).
bool CountdownArmed(UiAgent& agent, HWND main);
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

}  // namespace roadtest
