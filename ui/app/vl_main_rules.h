// The main window's decisions that depend on nothing but their inputs:
// the system's name in the footer and the statistics, the three flags the
// check step gets from the initialisation result, the read-me file's
// bytes and the refresh of the program's copy.
#pragma once

#include <windows.h>

#include <string>

#include "cstring.h"
#include "inspect/system_env_info.h"

// 6 "WinXP", 7 "Vista", 8 "Win7", 10 "Win8", 11 "Win8.1", 12 "Win10",
// any other id "unknown".
CString VLGetOsName(int osVersion);
// "Win7 64位" / "Win7 32位" (the program is 32-bit, so WOW64 means a
// 64-bit Windows); "unknown" alone.
CString VLSystemText(int osVersion, BOOL isWow64);

// What the check step shows for one initialisation result.
struct VLCheckFlags {
    BOOL hardwareOk;
    // FALSE when the hardware failed because the inspection itself did (not
    // the disk's partition style).
    BOOL inspectionOk;
    // The system disk is MBR (read by an inspection that succeeded).
    BOOL diskStyleOk;
    // A drive other than the system's holds the data folder. When not, the
    // hardware fails too, and the configuration was not read: nothing is
    // known of the cloud.
    BOOL dataDriveOk;
    BOOL configOk;
    BOOL networkOk;
    // The program's own modules (backup, image downloader, boot
    // preparation) are ready; when not, failedModule is the CoreInitCode
    // of the one that failed, else 0.
    BOOL softwareOk;
    int failedModule;
};
// From the initialisation result code and the machine facts: hardware
// fails for code 1, a disk that is not MBR or no data drive (code 6);
// only then is a configuration failure (code 2) not reported as well.
// Codes 3 to 5 fail the software, whose modules nothing may use then.
VLCheckFlags VLComputeCheckFlags(int initCode, const velmarch::SystemEnvInfo& facts);

// The statistics' disk type: "mbr" or "gpt" as the inspection read it, the
// empty text while it has read none.
CString VLDiskTypeText(const velmarch::SystemEnvInfo& facts);

// The read-me's name in the data folder and its content: the fixed text in
// code page 936 (GBK) whatever the system's code page, with the
// terminating zero byte.
extern const wchar_t kVLReadmeName[];
std::string VLReadmeBytes();

// TRUE when copy is what copying source left: the same size and the same
// last-write time (which a file copy keeps), within the two seconds a FAT
// volume stores; FALSE when either cannot be read. The copy is looked at
// first: with none there, the source is not opened.
BOOL VLIsUnchangedCopy(const wchar_t* source, const wchar_t* copy);
// Makes target a fresh copy of source, unless it already is one by
// VLIsUnchangedCopy or is source itself; TRUE when target is a copy of
// source afterwards. The copy is made whole under the name
// VLPartCopyName(target) and only then put in place of target: a copy cut
// off (a stop asked through stop, the process's end, a full disk) never
// stands under target's name, where its size and time could pass for a
// whole one. What a cut-off copy left there is removed on the next call.
// stop (may be null) is looked at between blocks.
BOOL VLRefreshProgramCopy(const wchar_t* source, const wchar_t* target, const volatile LONG* stop = NULL);
// Where VLRefreshProgramCopy makes the copy before it is whole.
CString VLPartCopyName(const wchar_t* target);

// The action button's text for a VLActionText (WM_VL_SET_ACTION_TEXT's
// wParam); null for any other value.
const wchar_t* VLActionTextOf(WPARAM which);

// The integer part of a number written as text ("4095.7" gives 4095).
LONGLONG VLIntegerPart(const wchar_t* text);

// Entry of the kit's string table, the empty text for an unknown number.
LPCWSTR VLKitString(UINT id);
