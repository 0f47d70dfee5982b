// Two copies of the real program: the second one says so, and once its
// message is answered the first copy's window is shown and in front; the
// second copy ends with 0. The copies are brenvox.exe of this tree, run as
// separate processes; the test finds their windows by class, as the
// program does.
#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <set>

#include "app_support.h"
#include "ui_agent.h"
#include "cstring.h"
#include "vl_application.h"
#include "vl_main_dlg.h"
#include "vl_message_box.h"

namespace {

CStringW ProgramPath() {
    const wchar_t* binary = _wgetenv(L"BRENVOX_BINARY");
    if (!binary) return CStringW();
    // The test tree's folder as Wine names it.
    wchar_t dos[MAX_PATH] = {0};
    CStringW unixPath = CStringW(binary) + L"/bin/brenvox.exe";
    typedef LPWSTR(CDECL * ToDos)(LPCSTR);
    ToDos toDos = reinterpret_cast<ToDos>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name"));
    if (!toDos) return CStringW();
    LPWSTR converted = toDos(CW2A(unixPath, CP_UTF8));
    if (!converted) return CStringW();
    lstrcpynW(dos, converted, MAX_PATH);
    HeapFree(GetProcessHeap(), 0, converted);
    return dos;
}

// A copy of the program in a job of its own: the copy the test leaves
// running is ended with what it started meanwhile (the engine's commands).
struct Process {
    PROCESS_INFORMATION info = {};
    HANDLE job = NULL;
    bool Start(const CStringW& program, const wchar_t* arguments = L"") {
        job = CreateJobObjectW(NULL, NULL);
        if (!job) return false;
        STARTUPINFOW startup = {sizeof(startup)};
        CStringW line = L"\"" + program + L"\" " + arguments;
        if (!CreateProcessW(program, line.GetBuffer(), NULL, NULL, FALSE, CREATE_SUSPENDED, NULL, NULL, &startup,
                            &info))
            return false;
        const bool held = AssignProcessToJobObject(job, info.hProcess) != FALSE;
        ResumeThread(info.hThread);
        return held;
    }
    ~Process() {
        if (job) TerminateJobObject(job, 99);
        if (info.hProcess) {
            WaitForSingleObject(info.hProcess, 10000);
            CloseHandle(info.hProcess);
            CloseHandle(info.hThread);
        }
        if (job) CloseHandle(job);
    }
};

// A top-level window of the class in that process, waiting up to the time.
HWND WaitForWindowOf(DWORD processId, const wchar_t* className, DWORD milliseconds) {
    const DWORD start = GetTickCount();
    do {
        HWND window = NULL;
        while ((window = FindWindowExW(NULL, window, className, NULL)) != NULL) {
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == processId && IsWindowVisible(window)) return window;
        }
        Sleep(50);
    } while (GetTickCount() - start < milliseconds);
    return NULL;
}

void ClickAt(HWND window, POINT point) {
    // Posted, it would reach the window whatever lay over it.
    const std::string unreachable = UnreachableBecause(window, point);
    ASSERT_EQ("", unreachable) << "a person could not click there";
    const LPARAM at = MAKELPARAM(point.x, point.y);
    PostMessageW(window, WM_MOUSEMOVE, 0, at);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(window, WM_LBUTTONUP, 0, at);
}

enum FirstWindow { Minimised, HiddenInTray };

void SecondCopyBringsTheFirstBack(FirstWindow how) {
    const CStringW program = ProgramPath();
    ASSERT_FALSE(program.IsEmpty());
    Process first;
    ASSERT_TRUE(first.Start(program));
    HWND main = WaitForWindowOf(first.info.dwProcessId, VLMainDlg::kWindowClass, 60000);
    ASSERT_TRUE(main != NULL) << "the first copy's main window";
    if (how == Minimised) {
        ShowWindow(main, SW_MINIMIZE);
        ASSERT_TRUE(IsIconic(main));
    } else {
        ShowWindow(main, SW_HIDE);
        ASSERT_FALSE(IsWindowVisible(main));
    }

    Process second;
    ASSERT_TRUE(second.Start(program));
    HWND box = WaitForWindowOf(second.info.dwProcessId, VLMessageBox::kWindowClass, 60000);
    ASSERT_TRUE(box != NULL) << "the second copy's message";
    // Nothing is activated while the message is shown. The box answering a
    // message shows that the second copy runs the box's own loop, so that
    // whatever it did before the box is done; the first copy answering shows
    // that it has taken what was sent to it meanwhile.
    DWORD_PTR answer = 0;
    ASSERT_NE(0, SendMessageTimeoutW(box, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &answer))
        << "the second copy's message does not answer";
    ASSERT_NE(0, SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &answer))
        << "the first copy does not answer";
    EXPECT_EQ(how == Minimised, IsWindowVisible(main) != FALSE);
    if (how == Minimised) {
        EXPECT_TRUE(IsIconic(main));
    }
    EXPECT_TRUE(WaitForWindowOf(second.info.dwProcessId, VLMainDlg::kWindowClass, 0) == NULL)
        << "the second copy makes no main window";

    ClickAt(box, apptest::MessageBoxOkPoint(box));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(second.info.hProcess, 30000));
    DWORD code = 99;
    GetExitCodeProcess(second.info.hProcess, &code);
    EXPECT_EQ(0u, code);
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_FALSE(IsIconic(main));
    EXPECT_EQ(main, GetForegroundWindow());
}

}  // namespace

TEST(SecondCopy, BringsAMinimisedFirstCopyBack) { SecondCopyBringsTheFirstBack(Minimised); }

TEST(SecondCopy, BringsAFirstCopyHiddenInTheTrayBack) { SecondCopyBringsTheFirstBack(HiddenInTray); }

TEST(SecondCopy, AWindowWithTheTitleAloneIsNotTakenForTheProgram) {
    apptest::LoadKitTables();
    // Another program's window with the same title.
    HWND impostor = CreateWindowExW(0, L"STATIC", L"Brenvox", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(impostor != NULL);
    EXPECT_TRUE(VLApplication::FindRunningInstanceWindow() == NULL);
    DestroyWindow(impostor);
}

namespace {

std::set<DWORD> ThreadsOfThisProcess() {
    std::set<DWORD> threads;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return threads;
    THREADENTRY32 entry = {sizeof(entry)};
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) threads.insert(entry.th32ThreadID);
    CloseHandle(snapshot);
    return threads;
}

}  // namespace

// A start that ends at once (here a refused one) ends after the worker
// that connects the display: a process that ended while that worker was in
// the loader was killed by Wine instead of ending with its own status.
TEST(SecondCopy, AStartThatEndsAtOnceLeavesNoWorkerOfItsOwnBehind) {
    HANDLE squatter = CreateEventW(NULL, TRUE, FALSE, VLApplication::kInstanceMutexName);
    ASSERT_TRUE(squatter != NULL);
    const std::set<DWORD> before = ThreadsOfThisProcess();
    {
        VLApplication application;
        EXPECT_TRUE(application.IsAnotherInstanceRunning());
    }
    for (DWORD thread : ThreadsOfThisProcess())
        EXPECT_TRUE(before.count(thread)) << "thread " << thread << " of the start outlived it";
    CloseHandle(squatter);
}

TEST(SecondCopy, AMutexThatCannotBeHadCountsAsARunningCopy) {
    // An object of another kind holds the name: no mutex can be made.
    HANDLE squatter = CreateEventW(NULL, TRUE, FALSE, VLApplication::kInstanceMutexName);
    ASSERT_TRUE(squatter != NULL);
    VLApplication application;
    EXPECT_TRUE(application.IsAnotherInstanceRunning());
    // And the run says why.
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), application.RunError());
    CloseHandle(squatter);
}
