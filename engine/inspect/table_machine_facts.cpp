/*
 * Answers the machine-facts queries from a MachineDescription held in memory instead of asking
 * Windows. Each query looks up its part of m_machine and reports failure for what the description
 * does not contain, so callers go through the same error paths as on a real system. DriveLayout
 * follows the buffer and error code conventions of the Windows disk query, and it also records the
 * buffer sizes that callers offer.
 */
#include "inspect/table_machine_facts.h"

#include <cstddef>

namespace velmarch {

namespace {

const wchar_t kDevicePrefix[] = L"\\\\.\\";

// "\\.\C:" → "C:"; empty for a name without the device prefix.
CStringW DeviceName(const wchar_t* device) {
    CStringW name(device);
    // The array size includes the terminating null, hence the minus one: four characters are
    // compared and cut off.
    const int prefix = sizeof(kDevicePrefix) / sizeof(kDevicePrefix[0]) - 1;
    if (name.Left(prefix) != kDevicePrefix) return CStringW();
    return name.Mid(prefix);
}

}  // namespace

// The defaults describe a 32-bit process on 64-bit Windows 7 (6.1, build 7601), with an MBR disk
// of two partitions and working WMI. The true version equals the reported one, so a description
// that changes one normally has to change the other too.
MachineDescription::MachineDescription()
    : wmiConnectResult(S_OK),
      diskOpens(TRUE),
      partitionStyle(PARTITION_STYLE_MBR),
      partitionCount(2),
      versionReported(TRUE),
      platformId(VER_PLATFORM_WIN32_NT),
      major(6),
      minor(1),
      build(7601),
      productType(VER_NT_WORKSTATION),
      trueVersionKnown(TRUE),
      trueMajor(6),
      trueMinor(1),
      nativeArchitecture(PROCESSOR_ARCHITECTURE_AMD64),
      hasIsWow64Process(TRUE),
      isWow64(TRUE) {}

HRESULT CTableMachineFacts::ConnectWmi(const wchar_t*, IWbemServices** services) {
    if (!services) return E_POINTER;
    *services = nullptr;
    // The output is already null here, so a failed connection never leaves a stale pointer with
    // the caller. Only failure codes are passed on; a configured success code connects and gives
    // S_OK.
    if (FAILED(m_machine.wmiConnectResult)) return m_machine.wmiConnectResult;
    *services = NewTableWbemServices(m_machine.wmi);
    return S_OK;
}

DWORD CTableMachineFacts::LayoutBytes(DWORD partitionCount) {
    // Counted from the offset of PartitionEntry because the structure already contains one entry,
    // which its sizeof would add again. With a header of 48 bytes and entries of 144, two
    // partitions need 48 + 2 * 144 = 336 bytes.
    return static_cast<DWORD>(offsetof(DRIVE_LAYOUT_INFORMATION_EX, PartitionEntry) +
                              partitionCount * sizeof(PARTITION_INFORMATION_EX));
}

BOOL CTableMachineFacts::DriveLayout(const wchar_t* device, void* buffer, DWORD size, DWORD& error) {
    // Recorded before any check, so refused queries are listed too.
    m_layoutQuerySizes.push_back(size);
    // Only drive 0 exists. The name is tested before diskOpens, so another drive gives "not found"
    // even when the disk is set not to open.
    if (DeviceName(device).CompareNoCase(L"PhysicalDrive0") != 0) {
        error = ERROR_FILE_NOT_FOUND;
        return FALSE;
    }
    if (!m_machine.diskOpens) {
        error = ERROR_ACCESS_DENIED;
        return FALSE;
    }
    // Room for a single entry is too little once the machine has two partitions; a caller has to
    // come back with a larger buffer.
    if (!buffer || size < LayoutBytes(m_machine.partitionCount)) {
        error = ERROR_INSUFFICIENT_BUFFER;
        return FALSE;
    }
    DRIVE_LAYOUT_INFORMATION_EX* layout = static_cast<DRIVE_LAYOUT_INFORMATION_EX*>(buffer);
    // Clears just the bytes checked above. Fields not set below, such as offsets and lengths,
    // therefore read as zero.
    ZeroMemory(buffer, LayoutBytes(m_machine.partitionCount));
    layout->PartitionStyle = m_machine.partitionStyle;
    layout->PartitionCount = m_machine.partitionCount;
    for (DWORD i = 0; i < m_machine.partitionCount; ++i) {
        layout->PartitionEntry[i].PartitionStyle = static_cast<PARTITION_STYLE>(m_machine.partitionStyle);
        // Partition numbers count from 1, so four partitions are numbered 1 to 4.
        layout->PartitionEntry[i].PartitionNumber = i + 1;
    }
    error = ERROR_SUCCESS;
    return TRUE;
}

BOOL CTableMachineFacts::DeviceNumber(const wchar_t* device, STORAGE_DEVICE_NUMBER& number) {
    std::map<CStringW, STORAGE_DEVICE_NUMBER, NoCaseLess>::const_iterator volume =
        m_machine.volumes.find(DeviceName(device));
    if (volume == m_machine.volumes.end()) return FALSE;
    number = volume->second;
    return TRUE;
}

BOOL CTableMachineFacts::VolumeName(const wchar_t* drive, CStringW& name) {
    if (!drive) return FALSE;
    // Looked up by the drive text as passed, without cutting off a device prefix as DeviceNumber
    // does.
    std::map<CStringW, CStringW, NoCaseLess>::const_iterator found = m_machine.volumeNames.find(drive);
    if (found == m_machine.volumeNames.end()) return FALSE;
    name = found->second;
    return TRUE;
}

BOOL CTableMachineFacts::VersionInfo(OSVERSIONINFOEXW& info) {
    // Cleared before the check, so a failed query leaves zeros rather than old values.
    ZeroMemory(&info, sizeof(info));
    if (!m_machine.versionReported) return FALSE;
    info.dwOSVersionInfoSize = sizeof(info);
    info.dwPlatformId = m_machine.platformId;
    info.dwMajorVersion = m_machine.major;
    info.dwMinorVersion = m_machine.minor;
    info.dwBuildNumber = m_machine.build;
    info.wProductType = m_machine.productType;
    return TRUE;
}

BOOL CTableMachineFacts::TrueVersion(DWORD& major, DWORD& minor) {
    // On failure the outputs are not touched; GetOsVersionId sets them to 0.0 itself.
    if (!m_machine.trueVersionKnown) return FALSE;
    major = m_machine.trueMajor;
    minor = m_machine.trueMinor;
    return TRUE;
}

BOOL CTableMachineFacts::Wow64Process(BOOL& isWow64) {
    // The output is set to FALSE even when the query counts as unavailable, so it is defined in
    // both cases.
    isWow64 = m_machine.hasIsWow64Process ? m_machine.isWow64 : FALSE;
    return m_machine.hasIsWow64Process;
}

BOOL CTableMachineFacts::RegistryKeyExists(HKEY root, const wchar_t* path) {
    // The whole path must be listed: a key does not exist merely because one below it does. Letter
    // case is ignored.
    return root == HKEY_LOCAL_MACHINE && path && m_machine.registry.count(path) != 0;
}

BOOL CTableMachineFacts::RegistryString(HKEY root, const wchar_t* path, const wchar_t* name, CStringW& value) {
    if (root != HKEY_LOCAL_MACHINE || !path || !name) return FALSE;
    std::map<CStringW, MachineDescription::RegistryValues, NoCaseLess>::const_iterator key =
        m_machine.registry.find(path);
    if (key == m_machine.registry.end()) return FALSE;
    MachineDescription::RegistryValues::const_iterator found = key->second.find(name);
    // A key that exists without this value fails just like a missing key.
    if (found == key->second.end()) return FALSE;
    value = found->second;
    return TRUE;
}

// Folders are found with or without their trailing separator, as Windows
// finds them.
BOOL CTableMachineFacts::PathExists(const wchar_t* path) {
    if (!path) return FALSE;
    CStringW trimmed(path);
    trimmed.TrimRight(L"\\/");
    // "C:\Tools/" is tried as written, then as "C:\Tools" and then as "C:\Tools\", so the
    // description may list a folder in either form.
    return m_machine.paths.count(path) != 0 || m_machine.paths.count(trimmed) != 0 ||
           m_machine.paths.count(trimmed + L"\\") != 0;
}

}  // namespace velmarch
