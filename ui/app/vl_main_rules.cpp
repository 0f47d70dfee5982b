/*
 * Works out what the main window shows from plain inputs, and keeps a second copy of the program
 * file current. The text and flag functions keep no state, so their order of call is free. The
 * refresh is a chain: compare size and time, write the bytes under a part name, then rename that
 * file over the target. CopyWhole puts the source's time on what it writes, because
 * VLIsUnchangedCopy compares times on the next call.
 */
#include "vl_main_rules.h"

#include <stdlib.h>

#include <vector>

#include "engine_events.h"
#include "inspect/os_version.h"
#include "vl_messages.h"
#include "vxwin/vx_string_table.h"

namespace {

const wchar_t kReadmeText[] =
    L"这是ziro的系统备份目录，用于存放我的文档、桌面、首次、系统等备份文件，请勿删除，以免造成备份文件丢失！";
const UINT kGbk = 936;
const wchar_t kPartSuffix[] = L".part";
const DWORD kCopyBlockBytes = 256 * 1024;

// The source's bytes and last-write time into a new file at target. FALSE
// when any of it failed, or stop was asked between two blocks; what was
// written stays for the caller to remove.
BOOL CopyWhole(const wchar_t* source, const wchar_t* target, const volatile LONG* stop) {
    // Sharing read, write and delete lets this open succeed beside other handles that hold such
    // access. A source whose length changes meanwhile is caught by the size check after the loop.
    HANDLE from = CreateFileW(source, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, NULL);
    if (from == INVALID_HANDLE_VALUE) return FALSE;
    HANDLE to = CreateFileW(target, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    BOOL ok = to != INVALID_HANDLE_VALUE;
    // Without a target the buffer stays empty, and the loop that takes &block[0] is not entered.
    std::vector<char> block(ok ? kCopyBlockBytes : 0);
    ULONGLONG copied = 0;
    while (ok) {
        if (stop && *stop) {
            ok = FALSE;
            break;
        }
        DWORD got = 0;
        if (!ReadFile(from, &block[0], kCopyBlockBytes, &got, NULL)) {
            ok = FALSE;
            break;
        }
        // A successful read of no bytes is the end of the file: a 600 KB source gives blocks of
        // 256, 256 and 88 KB, then 0.
        if (got == 0) break;
        DWORD put = 0;
        // A short write counts as a failure too, and ends the loop through its condition.
        ok = WriteFile(to, &block[0], got, &put, NULL) && put == got;
        copied += got;
    }
    // Whole means every byte the source has, and the source's time: the
    // next start compares these two.
    LARGE_INTEGER size;
    FILETIME written;
    // The chain stops at its first failure, so SetFileTime never gets a time that GetFileTime did
    // not fill in.
    ok = ok && GetFileSizeEx(from, &size) && static_cast<ULONGLONG>(size.QuadPart) == copied &&
         GetFileTime(from, NULL, NULL, &written) && FlushFileBuffers(to) && SetFileTime(to, NULL, NULL, &written);
    // An error that shows up only at the close still makes the copy count as not whole.
    if (to != INVALID_HANDLE_VALUE && !CloseHandle(to)) ok = FALSE;
    CloseHandle(from);
    return ok;
}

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
    // The fallback text of VLGetOsName is the signal here: changed there alone, an unknown system
    // would get a bitness added.
    if (name.CompareNoCase(L"unknown") == 0) return name;
    CString text;
    text.Format(L"%s %s", name.GetString(), isWow64 ? L"64位" : L"32位");
    return text;
}

VLCheckFlags VLComputeCheckFlags(int initCode, const velmarch::SystemEnvInfo& facts) {
    // Everything starts as passed and the cases below only clear flags; networkOk alone is set
    // from the facts at the end, whatever the code.
    VLCheckFlags flags = {TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, 0};
    if (initCode == CORE_INIT_ENV_FAILED) {
        // Whatever the facts hold was not read by this inspection.
        flags.hardwareOk = FALSE;
        flags.inspectionOk = FALSE;
    } else {
        // No else here: a disk that is not MBR and a missing data drive clear their flags
        // together. On such a disk a configuration failure leaves configOk TRUE, since hardwareOk
        // is already FALSE when it is tested.
        if (!facts.isMbr) flags.hardwareOk = flags.diskStyleOk = FALSE;
        if (initCode == CORE_INIT_NO_DATA_DRIVE)
            flags.hardwareOk = flags.dataDriveOk = FALSE;
        else if (flags.hardwareOk && initCode == CORE_INIT_CONFIG_FAILED)
            flags.configOk = FALSE;
    }
    // The range test needs the module codes to stay consecutive; code 4 gives softwareOk FALSE and
    // failedModule 4.
    if (initCode >= CORE_INIT_BACKUP_FAILED && initCode <= CORE_INIT_REBOOT_FAILED) {
        flags.softwareOk = FALSE;
        flags.failedModule = initCode;
    }
    flags.networkOk = facts.networkOk ? TRUE : FALSE;
    return flags;
}

CString VLDiskTypeText(const velmarch::SystemEnvInfo& facts) {
    // Tested first because isMbr alone cannot tell "gpt" from a style that was not read.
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

// Conversion stops at the first character that is no digit, so "-3.9" gives -3 and text with no
// leading number gives 0.
LONGLONG VLIntegerPart(const wchar_t* text) { return text ? _wtoi64(text) : 0; }

LPCWSTR VLKitString(UINT id) {
    LPCWSTR text = VxString::Instance().GetString(id);
    return text ? text : L"";
}

BOOL VLIsUnchangedCopy(const wchar_t* source, const wchar_t* copy) {
    WIN32_FILE_ATTRIBUTE_DATA from, to;
    if (!source || !copy || !GetFileAttributesExW(copy, GetFileExInfoStandard, &to) ||
        !GetFileAttributesExW(source, GetFileExInfoStandard, &from))
        return FALSE;
    // Joining the attributes tests both paths at once: a folder under either name is no copy.
    if ((from.dwFileAttributes | to.dwFileAttributes) & FILE_ATTRIBUTE_DIRECTORY) return FALSE;
    if (from.nFileSizeHigh != to.nFileSizeHigh || from.nFileSizeLow != to.nFileSizeLow) return FALSE;
    ULARGE_INTEGER a, b;
    a.LowPart = from.ftLastWriteTime.dwLowDateTime;
    a.HighPart = from.ftLastWriteTime.dwHighDateTime;
    b.LowPart = to.ftLastWriteTime.dwLowDateTime;
    b.HighPart = to.ftLastWriteTime.dwHighDateTime;
    const ULONGLONG kFatTimeStep = 2ull * 10000000ull;  // 2 s in 100 ns units
    // The smaller is taken from the larger because an unsigned difference would wrap. Times 1.5 s
    // apart give 15,000,000 and pass; 3 s apart give 30,000,000 and do not.
    const ULONGLONG apart = a.QuadPart > b.QuadPart ? a.QuadPart - b.QuadPart : b.QuadPart - a.QuadPart;
    return apart <= kFatTimeStep;
}

CString VLPartCopyName(const wchar_t* target) { return CString(target ? target : L"") + kPartSuffix; }

BOOL VLRefreshProgramCopy(const wchar_t* source, const wchar_t* target, const volatile LONG* stop) {
    if (!source || !target) return FALSE;
    // Started from the copy itself: it is already there.
    if (CString(source).CompareNoCase(target) == 0) return TRUE;
    const CString part = VLPartCopyName(target);
    // Comes before the comparison, so a leftover part file goes even when the target proves
    // current. With none there the call just fails, and its result is not needed.
    DeleteFileW(part);
    // The copy that an earlier start of this same program left: the program
    // is several megabytes, and writing it again at every start is wasted.
    if (VLIsUnchangedCopy(source, target)) return TRUE;
    if (CopyWhole(source, part, stop) && MoveFileExW(part, target, MOVEFILE_REPLACE_EXISTING)) return TRUE;
    // Reached when the copy or the rename failed; the rename is the one step that touches target,
    // so an earlier copy there is kept.
    DeleteFileW(part);
    return FALSE;
}
