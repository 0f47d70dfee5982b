#include "vl_application.h"

#include <locale.h>
#include <psapi.h>
#include <shlwapi.h>

#include "cstring.h"
#include "path_provider.h"
#include "system/async_log.h"
#include "vl_main_dlg.h"
#include "vl_main_rules.h"
#include "vl_message_box.h"
#include "vxwin/vx_display_ahead.h"
#include "vxwin/vx_resource_loader.h"
#include "vxwin/vx_skin_registry.h"
#include "vxwin/vx_string_table.h"
#include "vxwin/vx_style_registry.h"

namespace {

const UINT kStringTable = 60002;
const UINT kSkinTable = 60000;
const UINT kStyleTable = 60001;
const UINT kTitleString = 22;

// The file name of a process's program, lower case; empty when it cannot
// be read.
CString ProgramFileName(DWORD processId) {
    CString name;
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
    if (!process) return name;
    wchar_t path[MAX_PATH] = {0};
    if (GetModuleFileNameExW(process, NULL, path, MAX_PATH)) name = PathFindFileNameW(path);
    CloseHandle(process);
    name.MakeLower();
    return name;
}

}  // namespace

const wchar_t VLApplication::kInstanceMutexName[] = L"{3D7A51C2-8E04-4b6f-A1D9-60C2B74E5F13}";

VLApplication::VLApplication() : m_runError(0) {
    // The display's first connection takes as long as the drives' scan and
    // the kit's tables together: the two go side by side.
    VxConnectDisplayBeside();
    VLPathProvider::GetInstance();
}

// The display's worker may still be loading the driver when a run ends at
// once (a refused start, a window that was not made).
VLApplication::~VLApplication() { VxWaitForDisplayAhead(); }

VLApplication::RunEnd VLApplication::Run() {
    m_runError = 0;
    InitKit();
    if (IsAnotherInstanceRunning()) {
        VLMessageBox::Show(NULL, L"软件正在运行中，请勿重复运行！", NULL, VLMessageBox::OneButton, VLMessageBox::IconInfo);
        ActivateRunningInstance();
        return AnotherCopyRuns;
    }
    StartLog();
    VLMainDlg::DecodeFirstPictureBeside();
    VLMainDlg mainWindow;
    mainWindow.DoModal(NULL, NULL);
    m_runError = mainWindow.GetCreationError();
    return m_runError ? MainWindowNotMade : MainWindowEnded;
}

void VLApplication::InitKit() {
    setlocale(LC_ALL, "chs");
    VxString::Instance().LoadStrings(kStringTable);
    VxSkinRegistry::Instance().LoadSkins(kSkinTable);
    VxStyleRegistry::Instance().LoadStyles(kStyleTable);
    SetKitResourceFolder();
}

void VLApplication::SetKitResourceFolder() {
    VxResourceLoader::Instance().SetResourceFolder(VLPathProvider::GetInstance()->GetPath(PATH_ICON));
}

BOOL VLApplication::IsAnotherInstanceRunning() {
    if (OpenInstanceMutex()) return TRUE;
    return CreateInstanceMutex() ? FALSE : TRUE;
}

BOOL VLApplication::OpenInstanceMutex() {
    HANDLE mutex = OpenMutexW(MUTEX_ALL_ACCESS, TRUE, kInstanceMutexName);
    if (!mutex) return FALSE;
    CloseHandle(mutex);
    return TRUE;
}

BOOL VLApplication::CreateInstanceMutex() {
    HANDLE mutex = CreateMutexW(NULL, TRUE, kInstanceMutexName);
    if (!mutex) {
        m_runError = GetLastError();
        return FALSE;
    }
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return FALSE;
    }
    // Held, and owned, until the process ends.
    return TRUE;
}

HWND VLApplication::FindRunningInstanceWindow() {
    const CString title = VLKitString(kTitleString);
    if (title.IsEmpty()) return NULL;
    wchar_t self[MAX_PATH] = {0};
    GetModuleFileNameW(NULL, self, MAX_PATH);
    CString ownName = PathFindFileNameW(self);
    ownName.MakeLower();
    // Any window may carry the title; only the program's own main window,
    // in a process running the same program, is brought forward.
    HWND window = NULL;
    while ((window = FindWindowExW(NULL, window, VLMainDlg::kWindowClass, title)) != NULL) {
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        if (processId == GetCurrentProcessId()) continue;
        if (ProgramFileName(processId) == ownName) return window;
    }
    return NULL;
}

void VLApplication::ActivateRunningInstance() {
    HWND window = FindRunningInstanceWindow();
    if (!window) return;
    if (!IsWindowVisible(window)) ShowWindow(window, SW_SHOWNORMAL);
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
}

void VLApplication::StartLog() {
    wchar_t path[MAX_PATH] = {0};
    lstrcpynW(path, VLPathProvider::GetInstance()->GetPath(PATH_WORK), MAX_PATH);
    // No working folder (no data drive): no log file in a bare name either.
    if (!path[0] || !PathAppendW(path, L"velmarch.log")) return;
    g_log.Start(path);
}
