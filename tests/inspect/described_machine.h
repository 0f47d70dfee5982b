// Puts a described machine behind the machine-facts seam for one test and
// builds the WMI rows that the collectors read.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "inspect/os_version.h"
#include "inspect/table_machine_facts.h"

namespace inspect_test {

using velmarch::MachineDescription;
using velmarch::WmiRowValues;

// The seam is one setting for the whole process and takes a raw pointer, so the fixture owns the
// installed facts and keeps seam, owner and remembered version id in step. A test may install
// several machines in turn; each call invalidates the reference returned by the one before.
class DescribedMachineTest : public ::testing::Test {
protected:
    // A derived fixture that overrides this has to call it, or the seam would go on pointing at
    // facts that die with the fixture.
    void TearDown() override { UseRealMachine(); }

    // The facts stay installed until the next call or the end of the test.
    velmarch::CTableMachineFacts& Install(const MachineDescription& machine) {
        std::unique_ptr<velmarch::CTableMachineFacts> facts(new velmarch::CTableMachineFacts(machine));
        // The seam moves to the new facts before the swap. The swap leaves the previous facts in
        // the local pointer, which frees them on return, when nothing points at them any more.
        SetMachineFacts(facts.get());
        m_facts.swap(facts);
        // A known version id is remembered, so without this the test would get the answer of an
        // earlier machine.
        velmarch::ForgetOsVersionId();
        return *m_facts;
    }
    void UseRealMachine() {
        // The seam lets go first, because the reset destroys the object it points at.
        SetMachineFacts(nullptr);
        m_facts.reset();
        velmarch::ForgetOsVersionId();
    }

private:
    std::unique_ptr<velmarch::CTableMachineFacts> m_facts;
};

// A property that is there but null, which differs from a row that lacks the property.
inline CComVariant NullValue() {
    CComVariant value;
    value.vt = VT_NULL;
    return value;
}

// A null size leaves the property out altogether, unlike the null arguments of the adapter and
// volume rows below, which become VT_NULL. The size is text because WMI delivers 64-bit integers
// as strings.
inline WmiRowValues DiskDrive(const wchar_t* serial, const wchar_t* model, const wchar_t* size,
                              const wchar_t* mediaType = L"Fixed hard disk media") {
    WmiRowValues row;
    row.push_back(std::make_pair(CStringW(L"SerialNumber"), CComVariant(serial)));
    row.push_back(std::make_pair(CStringW(L"Caption"), CComVariant(model)));
    row.push_back(std::make_pair(CStringW(L"Model"), CComVariant(model)));
    if (size) row.push_back(std::make_pair(CStringW(L"Size"), CComVariant(size)));
    row.push_back(std::make_pair(CStringW(L"MediaType"), CComVariant(mediaType)));
    return row;
}

inline WmiRowValues NetworkAdapter(const wchar_t* description, const wchar_t* mac) {
    WmiRowValues row;
    row.push_back(std::make_pair(CStringW(L"Description"), CComVariant(description)));
    row.push_back(std::make_pair(CStringW(L"MACAddress"), mac ? CComVariant(mac) : NullValue()));
    row.push_back(std::make_pair(CStringW(L"Manufacturer"), CComVariant(L"Realtek")));
    row.push_back(std::make_pair(CStringW(L"PNPDeviceID"), CComVariant(L"PCI\\VEN_10EC&DEV_8168")));
    return row;
}

// Drive type 3 is a fixed disk; the int makes it a VT_I4 value.
inline WmiRowValues LogicalDisk(const wchar_t* deviceId, const wchar_t* fileSystem, int driveType = 3) {
    WmiRowValues row;
    row.push_back(std::make_pair(CStringW(L"Caption"), CComVariant(deviceId)));
    row.push_back(std::make_pair(CStringW(L"DeviceID"), CComVariant(deviceId)));
    row.push_back(std::make_pair(CStringW(L"DriveType"), CComVariant(driveType)));
    row.push_back(std::make_pair(CStringW(L"FileSystem"), fileSystem ? CComVariant(fileSystem) : NullValue()));
    row.push_back(std::make_pair(CStringW(L"Description"), CComVariant(L"Local Fixed Disk")));
    return row;
}

inline WmiRowValues MemoryDevice(const wchar_t* name, LONGLONG blocks) {
    WmiRowValues row;
    row.push_back(std::make_pair(CStringW(L"Caption"), CComVariant(name)));
    row.push_back(std::make_pair(CStringW(L"Description"), CComVariant(L"Memory Device")));
    row.push_back(std::make_pair(CStringW(L"Name"), CComVariant(name)));
    row.push_back(std::make_pair(CStringW(L"DeviceID"), CComVariant(name)));
    row.push_back(std::make_pair(CStringW(L"PNPDeviceID"), NullValue()));
    row.push_back(std::make_pair(CStringW(L"NumberOfBlocks"), CComVariant(blocks)));
    // The cast makes this VT_I8 like the block count; a bare 1024 would become VT_I4.
    row.push_back(std::make_pair(CStringW(L"BlockSize"), CComVariant(static_cast<LONGLONG>(1024))));
    return row;
}

inline STORAGE_DEVICE_NUMBER DiskNumber(DWORD device, DWORD partition) {
    STORAGE_DEVICE_NUMBER number = {};
    number.DeviceType = FILE_DEVICE_DISK;
    number.DeviceNumber = device;
    number.PartitionNumber = partition;
    return number;
}

// A complete, healthy machine: two disks, two volumes, one adapter, one
// memory device, Windows 7 64-bit, MBR.
inline MachineDescription HealthyMachine() {
    // Version, bitness and partition style are not set here, so they come from the defaults of
    // MachineDescription.
    MachineDescription machine;
    machine.wmi[L"Win32_DiskDrive"].rows.push_back(DiskDrive(L" WD-WCC 4E1 ", L"WDC WD10EZEX", L"1000202273280"));
    machine.wmi[L"Win32_DiskDrive"].rows.push_back(DiskDrive(L"S3Z9NB0K", L"Samsung SSD 860", L"500107862016"));
    machine.wmi[L"Win32_NetworkAdapter"].rows.push_back(NetworkAdapter(L"Realtek PCIe GbE", L"00:1A:2B:3C:4D:5E"));
    machine.wmi[L"Win32_LogicalDisk"].rows.push_back(LogicalDisk(L"C:", L"NTFS"));
    machine.wmi[L"Win32_LogicalDisk"].rows.push_back(LogicalDisk(L"D:", L"NTFS"));
    machine.wmi[L"Win32_MemoryDevice"].rows.push_back(MemoryDevice(L"Memory Device 0", 4194304));
    machine.volumes[L"C:"] = DiskNumber(0, 1);
    machine.volumes[L"D:"] = DiskNumber(1, 1);
    machine.probeHost = "127.0.0.1";
    return machine;
}

}  // namespace inspect_test
