/*
 * Cuts folders out of file paths and keeps one process-wide folder override, which
 * VxGetProgramFolder prefers to the executable's own folder while it is not empty.
 */
#include "vx_module_folder.h"

CString FolderOfPath(const wchar_t* path) {
    CString text(path);
    int cut = text.ReverseFind(L'\\');
    if (cut < 0) cut = text.ReverseFind(L'/');
    if (cut < 0) return CString();
    return text.Left(cut + 1);
}

CString GetModuleFolder(HMODULE module) {
    wchar_t path[MAX_PATH + 1] = {0};
    const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    // A path that does not fit comes back cut off with the buffer size as its length, so it counts
    // as a failure.
    if (length == 0 || length >= MAX_PATH) return CString();
    return FolderOfPath(path);
}

namespace {

CString& ProgramFolderOverride() {
    static CString* folder = new CString;
    return *folder;
}

}  // namespace

CString VxGetProgramFolder() {
    const CString& folder = ProgramFolderOverride();
    return folder.IsEmpty() ? GetModuleFolder(NULL) : folder;
}

void VxSetProgramFolder(const wchar_t* folder) { ProgramFolderOverride() = folder; }
