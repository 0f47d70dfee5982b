// The collectors against the WMI service that Wine provides. Wine lists one
// fixed "physical drive" per drive letter, all of the same fake size,
// defines only some standard properties and has no memory devices.
#include <gtest/gtest.h>

#include <vector>

#include "inspect/disk_drive_info.h"
#include "inspect/logical_disk_info.h"
#include "inspect/memory_card_info.h"
#include "inspect/network_card_info.h"
#include "inspect/wmi_query.h"
#include "seams/machine_facts.h"

using namespace anti_cheat;

namespace {

// Runs the disk, volume, memory and network collectors against Wine's WMI service and checks the
// rows they fill. Most tests call one collector, require S_OK and then compare its fields with
// what Wine reports, where an empty string stands for a property Wine does not define. The device
// ID test goes around the collectors: it hands its own callback to the shared query wrapper and
// looks at the property text as it arrives.
class PropertyCollector : public IWmiQueryItemCallback {
public:
    explicit PropertyCollector(const wchar_t* name) : m_name(name) {}
    HRESULT OnQueryItems(IWbemClassObject** objects, ULONG count) override {
        for (ULONG i = 0; i < count; ++i) {
            RowText value = {};
            ReadTextProperty(objects[i], m_name, value);
            values.push_back(value);
        }
        return S_OK;
    }
    std::vector<CStringW> values;

private:
    // Only the pointer is kept, so the name must outlive the collector; a string literal does.
    const wchar_t* m_name;
};

class WineWmi : public ::testing::Test {
protected:
    void SetUp() override { SetMachineFacts(nullptr); }
};

}  // namespace

TEST_F(WineWmi, FixedDisksCarryWinesFakeModelSerialAndSize) {
    std::vector<DiskDriveRow> disks;
    ASSERT_EQ(S_OK, CGetDiskDriveInfo().GetDiskDrives(disks));
    ASSERT_FALSE(disks.empty());
    for (const DiskDriveRow& disk : disks) {
        EXPECT_STREQ(L"Wine Disk Drive", disk.Model);
        EXPECT_STREQ(L"WINEHDISK", disk.SerialNumber);
        // 82,252,800,000 / 1,073,741,824 = 76.6039, so the size is in units of 1024^3 bytes with
        // three decimals.
        EXPECT_STREQ(L"76.604", disk.Size);  // 82,252,800,000 bytes on every drive
        EXPECT_STREQ(L"", disk.Caption);      // not defined by Wine
    }
}

TEST_F(WineWmi, DiskDeviceIdsComeWithDoubledBackslashes) {
    PropertyCollector ids(L"DeviceID");
    WmiQueryRequest request;
    ASSERT_TRUE(MakeWmiQueryRequest(L"SELECT * FROM Win32_DiskDrive WHERE MediaType LIKE 'Fixed hard disk%'", &ids,
                                    request));
    ASSERT_EQ(S_OK, CWmiQueryWrapper::GetInstance()->Query(request, 10));
    ASSERT_FALSE(ids.values.empty());
    // Without the C++ escapes this is four backslashes, a dot, two backslashes and the name: twice
    // the backslashes of the path that opens the device.
    EXPECT_EQ(CStringW(L"\\\\\\\\.\\\\PHYSICALDRIVE0"), ids.values[0]);
}

TEST_F(WineWmi, VolumesWithFileSystemsIncludeTheSystemDrive) {
    std::vector<LogicalDiskRow> volumes;
    ASSERT_EQ(S_OK, CGetLogicalDiskInfo().GetLogicalDisks(volumes));
    const LogicalDiskRow* system = nullptr;
    for (const LogicalDiskRow& volume : volumes) {
        EXPECT_STRNE(L"", volume.FileSystem) << "the query asks for volumes with a file system";
        // Points into the vector, which must not change while the pointer is in use.
        if (CStringW(volume.DeviceID) == L"C:") system = &volume;
    }
    ASSERT_NE(nullptr, system);
    EXPECT_STREQ(L"C:", system->Caption);
    EXPECT_EQ(DRIVE_FIXED, system->DriveType);
    EXPECT_STREQ(L"NTFS", system->FileSystem);
    EXPECT_STREQ(L"", system->Description);  // not defined by Wine
}

TEST_F(WineWmi, NoMemoryDevicesButTheTotalMemory) {
    MemoryInfo memory = {};
    ASSERT_EQ(S_OK, CGetMemoryCardInfo().GetMemoryInfo(memory));
    EXPECT_STREQ(L"", memory.Name);
    EXPECT_STREQ(L"", memory.DeviceID);
    EXPECT_EQ(0, memory.NumberOfBlocks);
    MEMORYSTATUSEX status = {};
    // GlobalMemoryStatusEx fails unless the structure's size is set first.
    status.dwLength = sizeof(status);
    ASSERT_TRUE(GlobalMemoryStatusEx(&status));
    EXPECT_NEAR(status.ullTotalPhys / 1048576.0, _wtof(memory.totalMB), 0.001);
}

TEST_F(WineWmi, AdaptersAreThoseOfTheHostWithMacAddresses) {
    std::vector<NetworkCardRow> cards;
    ASSERT_EQ(S_OK, CGetNetWorkCardInfo().GetNetworkCards(cards));
    for (const NetworkCardRow& card : cards) {
        // Six pairs and five colons: 12 + 5 = 17. Only the length is compared, and a host without
        // adapters passes.
        EXPECT_EQ(17u, wcslen(card.MACAddress)) << "lower-case hex pairs with colons";
        EXPECT_STREQ(L"The Wine Project", card.Manufacturer);
        EXPECT_STRNE(L"", card.Description);
    }
}
