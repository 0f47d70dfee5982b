/*
 * Looks for security products through the registry and path queries of the machine-facts seam.
 * RegisteredFolder and IsServiceInstalled supply the common steps, and the product checks combine
 * them with file tests. Nothing is kept between calls, so each call reads the machine again.
 */
#include "inspect/security_products.h"

#include "cstring.h"
#include "seams/machine_facts.h"

namespace velmarch {

namespace {

// A registered folder, with a trailing separator; empty when not registered.
CStringW RegisteredFolder(const wchar_t* path, const wchar_t* name) {
    CStringW folder;
    // Emptied on failure, so callers need to test only for an empty folder.
    if (!MachineFacts().RegistryString(HKEY_LOCAL_MACHINE, path, name, folder)) folder.Empty();
    if (!folder.IsEmpty()) {
        wchar_t last = folder[folder.GetLength() - 1];
        // Lets callers append a file name directly: "D:\Safe" becomes "D:\Safe\".
        if (last != L'\\' && last != L'/') folder += L'\\';
    }
    return folder;
}

bool HasAll360Markers(const CStringW& folder) {
    // Relative to a folder that must already end in a separator; one missing marker rules the
    // folder out.
    static const wchar_t* const kMarkers[] = {L"360Safe.exe", L"deepscan\\zhudongfangyu.exe", L"EfiMon.sys"};
    for (const wchar_t* marker : kMarkers)
        if (!MachineFacts().PathExists(folder + marker)) return false;
    return true;
}

}  // namespace

BOOL IsServiceInstalled(const wchar_t* name) {
    CStringW path;
    path.Format(L"SYSTEM\\CurrentControlSet\\services\\%s", name ? name : L"");
    return MachineFacts().RegistryKeyExists(HKEY_LOCAL_MACHINE, path);
}

BOOL IsDornwellAvInstalled() {
    CStringW programPath;
    // Only the presence of the value counts; its text is not looked at.
    return MachineFacts().RegistryString(HKEY_LOCAL_MACHINE, L"software\\Dornwell\\antivirus", L"ProgramPath",
                                         programPath);
}

BOOL IsQGuanInstalled() {
    CStringW folder = RegisteredFolder(L"SOFTWARE\\Tencent\\QQPCMgr", L"InstallDir");
    return !folder.IsEmpty() && MachineFacts().PathExists(folder) && IsServiceInstalled(L"QQPCRTP");
}

BOOL Is360Installed() {
    CStringW folderA = RegisteredFolder(
        L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\360安全卫士", L"InstallLocation");
    CStringW folderB;
    // The default folders are tried only when no folder is registered. With a registered one
    // folderB stays empty, and the test below skips it rather than look for bare marker names.
    if (folderA.IsEmpty()) {
        folderA = L"C:\\Program Files\\360\\360Safe\\";
        folderB = L"C:\\Program Files (x86)\\360\\360Safe\\";
    }
    bool present = HasAll360Markers(folderA) || (!folderB.IsEmpty() && HasAll360Markers(folderB));
    return present && (IsServiceInstalled(L"360SelfProtection") || IsServiceInstalled(L"360netmon"));
}

}  // namespace velmarch
