// The pages as the main window holds them: a top-level frame of the body's
// size on the Xvfb screen with the page as its child; the shell's folder
// dialog answered from its own callback; the shell's "open" recorded; the
// kit's tables; and the screen positions of elements inside the grid's rows.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "cstring.h"

class CVxWindow;
class CVxListWnd;
class UiAgent;

namespace pagetest {

// The program's skins, styles and strings, once per process.
void LoadKitTables();

// A visible top-level window, 650 x 330 in its client area, at (x, y).
class PageFrame {
public:
    PageFrame(int x = 80, int y = 80);
    ~PageFrame();
    PageFrame(const PageFrame&) = delete;
    PageFrame& operator=(const PageFrame&) = delete;

    HWND Window() const { return m_window; }
    // GetLastError of the frame's creation, when it made no window.
    DWORD CreationError() const { return m_creationError; }
    // Places the page's window over the whole client area and shows it, as
    // the main window's realwnd does.
    void Hold(HWND page);
    // Runs the function on the interface thread from a posted message, so
    // that what it opens (a message box) runs while the agent goes on.
    typedef void (*Deferred)(void* context);
    void PostDeferred(Deferred function, void* context);

private:
    static LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND m_window;
    DWORD m_creationError;
};

// What a window that could not be made leaves to be read, for the failure's
// message: the error, and the state of the windowing around this process
// (the desktop window and the process that serves it, the thread's
// desktop, the top-level windows, the processes of the bed).
std::string WindowingState(DWORD error);

// The next folder dialogs of the backup page: each selects the folder and
// presses OK (an empty folder: Cancel). Counts the dialogs that came.
// Where the tests that answer the shell's folder dialog keep their folders:
// a parent only they use, since the dialog walks a folder that other tests
// fill and empty meanwhile (D:\tests) too slowly under a full run.
const wchar_t* const kQuietParent = L"D:\\pages";
void AnswerFolderDialogs(const CStringW& folder);
int FolderDialogsShown();

// The shell's "open", recorded instead of run.
void RecordShellOpens();
std::vector<CStringW> ShellOpens();
void StopRecordingShellOpens();

// Where an element inside a row of the list is, in the list's host's client
// coordinates (interface thread).
RECT GridElementRect(CVxListWnd* list, CVxWindow* rowChildOrDeeper);

// The window as it paints itself, with its pages, for the review sheet:
// D:\tests\app_frame_shots\pages_<name>.bmp (interface thread); the path.
// The screen is shared by the tests that run at the same time, so windows
// are printed, not photographed.
CStringW SaveShot(HWND window, const wchar_t* name);
// The colour the window draws at a point of its client area.
COLORREF PrintedPixel(HWND window, int x, int y);

}  // namespace pagetest
