#include "vl_main_rules.h"

#include <stdlib.h>

#include "engine_events.h"
#include "inspect/os_version.h"
#include "vl_messages.h"
#include "vxwin/vx_string_table.h"

namespace {

const wchar_t kReadmeText[] =
    L"这是ziro的系统备份目录，用于存放我的文档、桌面、首次、系统等备份文件，请勿删除，以免造成备份文件丢失！";
const UINT kGbk = 936;

}  // namespace

const wchar_t kVLReadmeName[] = L"ziro备份目录请勿删除.txt";

CString VLGetOsName(int osVersion) {
    switch (osVersion) {
    case velmarch::OS_VERSION_WINXP: return L"WinXP";
    case velmarch::OS_VERSION_VISTA: return L"Vista";
    case velmarch::OS_VERSION_WIN7: return L"Win7";
    case velmarch::OS_VERSION_WIN8: return L"Win8";
    case velmarch::OS_VERSION_WIN81: return L"Win8.1";
    case velmarch::OS_VERSION_WIN10: return L"Win10";
    }
    return L"unknown";
}

CString VLSystemText(int osVersion, BOOL isWow64) {
    const CString name = VLGetOsName(osVersion);
    if (name.CompareNoCase(L"unknown") == 0) return name;
    CString text;
    text.Format(L"%s %s", name.GetString(), isWow64 ? L"64位" : L"32位");
    return text;
}

VLCheckFlags VLComputeCheckFlags(int initCode, const velmarch::SystemEnvInfo& facts) {
    VLCheckFlags flags = {TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, 0};
    if (initCode == CORE_INIT_ENV_FAILED) {
        // Whatever the facts hold was not read by this inspection.
        flags.hardwareOk = FALSE;
        flags.inspectionOk = FALSE;
    } else {
        if (!facts.isMbr) flags.hardwareOk = flags.diskStyleOk = FALSE;
        if (initCode == CORE_INIT_NO_DATA_DRIVE)
            flags.hardwareOk = flags.dataDriveOk = FALSE;
        else if (flags.hardwareOk && initCode == CORE_INIT_CONFIG_FAILED)
            flags.configOk = FALSE;
    }
    if (initCode >= CORE_INIT_BACKUP_FAILED && initCode <= CORE_INIT_REBOOT_FAILED) {
        flags.softwareOk = FALSE;
        flags.failedModule = initCode;
    }
    flags.networkOk = facts.networkOk ? TRUE : FALSE;
    return flags;
}

CString VLDiskTypeText(const velmarch::SystemEnvInfo& facts) {
    if (!facts.diskStyleRead) return CString();
    return facts.isMbr ? L"mbr" : L"gpt";
}

std::string VLReadmeBytes() {
    const int length = WideCharToMultiByte(kGbk, 0, kReadmeText, -1, NULL, 0, NULL, NULL);
    if (length <= 0) return std::string();
    std::string bytes(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(kGbk, 0, kReadmeText, -1, &bytes[0], length, NULL, NULL);
    // length counts the terminating zero, which the file carries too.
    return bytes;
}

const wchar_t* VLActionTextOf(WPARAM which) {
    switch (which) {
    case ACTION_TEXT_NEXT: return L"下一步";
    case ACTION_TEXT_REDETECT: return L"重新检测";
    default: return NULL;
    }
}

LONGLONG VLIntegerPart(const wchar_t* text) { return text ? _wtoi64(text) : 0; }

LPCWSTR VLKitString(UINT id) {
    LPCWSTR text = VxString::Instance().GetString(id);
    return text ? text : L"";
}

BOOL VLIsUnchangedCopy(const wchar_t* source, const wchar_t* copy) {
    WIN32_FILE_ATTRIBUTE_DATA from, to;
    if (!source || !copy || !GetFileAttributesExW(source, GetFileExInfoStandard, &from) ||
        !GetFileAttributesExW(copy, GetFileExInfoStandard, &to))
        return FALSE;
    if ((from.dwFileAttributes | to.dwFileAttributes) & FILE_ATTRIBUTE_DIRECTORY) return FALSE;
    if (from.nFileSizeHigh != to.nFileSizeHigh || from.nFileSizeLow != to.nFileSizeLow) return FALSE;
    ULARGE_INTEGER a, b;
    a.LowPart = from.ftLastWriteTime.dwLowDateTime;
    a.HighPart = from.ftLastWriteTime.dwHighDateTime;
    b.LowPart = to.ftLastWriteTime.dwLowDateTime;
    b.HighPart = to.ftLastWriteTime.dwHighDateTime;
    const ULONGLONG kFatTimeStep = 2ull * 10000000ull;  // 2 s in 100 ns units
    const ULONGLONG apart = a.QuadPart > b.QuadPart ? a.QuadPart - b.QuadPart : b.QuadPart - a.QuadPart;
    return apart <= kFatTimeStep;
}

BOOL VLRefreshProgramCopy(const wchar_t* source, const wchar_t* target) {
    if (!source || !target) return FALSE;
    // Started from the copy itself: it is already there.
    if (CString(source).CompareNoCase(target) == 0) return TRUE;
    // The copy that an earlier start of this same program left: the program
    // is several megabytes, and writing it again at every start only delays
    // the window.
    if (VLIsUnchangedCopy(source, target)) return TRUE;
    DeleteFileW(target);
    return CopyFileW(source, target, FALSE);
}
