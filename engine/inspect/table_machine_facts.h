// A described machine behind the machine-facts seam: the answers of the
// tests' machines and of the demo build.
#pragma once

#include <windows.h>
#include <winioctl.h>

#include <map>
#include <set>
#include <vector>

#include "cstring.h"
#include "inspect/table_wmi.h"
#include "seams/machine_facts.h"

namespace velmarch {

struct MachineDescription {
    // A 64-bit Windows 7 workstation running the 32-bit program, one MBR
    // disk with two partitions, no volumes, no WMI rows, nothing installed.
    MachineDescription();

    HRESULT wmiConnectResult;
    WmiClassTables wmi;

    // Physical drive 0.
    BOOL diskOpens;
    DWORD partitionStyle;  // PARTITION_STYLE_MBR, _GPT or _RAW
    DWORD partitionCount;

    // Volumes by name ("C:"); one that is not described does not open.
    std::map<CStringW, STORAGE_DEVICE_NUMBER, NoCaseLess> volumes;
    // The volume names of drives ("C:" -> "\\?\Volume{...}\"); a drive
    // left out has none that can be read.
    std::map<CStringW, CStringW, NoCaseLess> volumeNames;

    // What GetVersionExW answers, and the true version behind it.
    BOOL versionReported;
    DWORD platformId;
    DWORD major;
    DWORD minor;
    DWORD build;
    BYTE productType;
    BOOL trueVersionKnown;
    DWORD trueMajor;
    DWORD trueMinor;

    WORD nativeArchitecture;
    BOOL hasIsWow64Process;
    BOOL isWow64;

    // HKEY_LOCAL_MACHINE keys by path, each with its string values.
    typedef std::map<CStringW, CStringW, NoCaseLess> RegistryValues;
    std::map<CStringW, RegistryValues, NoCaseLess> registry;
    // Files and folders that exist.
    std::set<CStringW, NoCaseLess> paths;

    // The host the network check pings on this machine (empty: the default).
    CStringA probeHost;
};

class CTableMachineFacts : public IMachineFacts {
public:
    explicit CTableMachineFacts(const MachineDescription& machine) : m_machine(machine) {}

    MachineDescription& Machine() { return m_machine; }
    // The buffer size of every drive-layout query so far, in order.
    const std::vector<DWORD>& LayoutQuerySizes() const { return m_layoutQuerySizes; }

    HRESULT ConnectWmi(const wchar_t* nameSpace, IWbemServices** services) override;
    BOOL DriveLayout(const wchar_t* device, void* buffer, DWORD size, DWORD& error) override;
    BOOL DeviceNumber(const wchar_t* device, STORAGE_DEVICE_NUMBER& number) override;
    BOOL VolumeName(const wchar_t* drive, CStringW& name) override;
    BOOL VersionInfo(OSVERSIONINFOEXW& info) override;
    BOOL TrueVersion(DWORD& major, DWORD& minor) override;
    WORD NativeProcessorArchitecture() override { return m_machine.nativeArchitecture; }
    BOOL Wow64Process(BOOL& isWow64) override;
    BOOL RegistryKeyExists(HKEY root, const wchar_t* path) override;
    BOOL RegistryString(HKEY root, const wchar_t* path, const wchar_t* name, CStringW& value) override;
    BOOL PathExists(const wchar_t* path) override;

    // The layout bytes of a disk with this many partitions.
    static DWORD LayoutBytes(DWORD partitionCount);

private:
    MachineDescription m_machine;
    std::vector<DWORD> m_layoutQuerySizes;
};

}  // namespace velmarch
