// Facts about the machine that the inspection reads and that Wine answers
// with one fixed machine (or not at all: it has no drive-layout query). Tests
// and the demo build install a described machine here; the shipped program
// always asks Windows. Each operation is one platform query, so every
// decision taken on its answer stays in the engine where it can be tested.
#pragma once

#include <windows.h>
#include <winioctl.h>

#include "cstring.h"

struct IWbemServices;

class IMachineFacts {
public:
    virtual ~IMachineFacts() {}

    // The WMI services of a namespace such as "ROOT\CIMV2", connected as the
    // current user with the call-level, impersonating proxy blanket set.
    // COM must already be initialised on the calling thread.
    virtual HRESULT ConnectWmi(const wchar_t* nameSpace, IWbemServices** services) = 0;

    // IOCTL_DISK_GET_DRIVE_LAYOUT_EX on a disk device such as
    // "\\.\PhysicalDrive0" into the caller's buffer. FALSE when the device
    // does not open or the query fails; error is then the system's error
    // code (ERROR_INSUFFICIENT_BUFFER when the buffer is too small).
    virtual BOOL DriveLayout(const wchar_t* device, void* buffer, DWORD size, DWORD& error) = 0;

    // IOCTL_STORAGE_GET_DEVICE_NUMBER on a volume device such as "\\.\C:".
    virtual BOOL DeviceNumber(const wchar_t* device, STORAGE_DEVICE_NUMBER& number) = 0;
    // The name of the volume a drive such as "D:" lies on, as
    // GetVolumeNameForVolumeMountPointW gives it ("\\?\Volume{...}\"). A
    // drive made from a folder (subst, DefineDosDevice) is no mount point
    // itself: its name is that of the drive its folder is on.
    virtual BOOL VolumeName(const wchar_t* drive, CStringW& name) = 0;

    // GetVersionExW: the extended record, or the plain one (the extended
    // fields then zero) on systems that refuse the extended size.
    virtual BOOL VersionInfo(OSVERSIONINFOEXW& info) = 0;
    // The system's true version whatever the program's manifest says:
    // ntdll's RtlGetNtVersionNumbers, else the file version of ntoskrnl.exe.
    virtual BOOL TrueVersion(DWORD& major, DWORD& minor) = 0;

    // GetNativeSystemInfo's processor architecture.
    virtual WORD NativeProcessorArchitecture() = 0;
    // IsWow64Process for the current process; FALSE when the system has no
    // such function or the call fails.
    virtual BOOL Wow64Process(BOOL& isWow64) = 0;

    // Registry reads under a root key, in the view the program runs in.
    virtual BOOL RegistryKeyExists(HKEY root, const wchar_t* path) = 0;
    // A REG_SZ or REG_EXPAND_SZ value (not expanded); FALSE for any other
    // type or a missing key or value.
    virtual BOOL RegistryString(HKEY root, const wchar_t* path, const wchar_t* name, CStringW& value) = 0;

    // A file or folder exists at the path.
    virtual BOOL PathExists(const wchar_t* path) = 0;
};

// The machine facts in force: the real ones unless a test installed its own.
IMachineFacts& MachineFacts();
// Installs a replacement (null puts the real facts back). Not thread-safe:
// tests and the demo call it before anything asks.
void SetMachineFacts(IMachineFacts* facts);
