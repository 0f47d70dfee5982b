/*
 * Checks the WMI collectors and the query wrapper beneath them on described tables. A test adds
 * rows to a MachineDescription, Install makes it the current machine, and a collector then turns
 * the rows into plain structures. The tests fix how values are converted and cut, which rows the
 * filters drop, how rows are split into batches, and what the caller receives when a query fails.
 * One test puts its own facts object in place to count connections and has to take it out again
 * before that object is destroyed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "described_machine.h"
#include "inspect/disk_drive_info.h"
#include "inspect/logical_disk_info.h"
#include "inspect/memory_card_info.h"
#include "inspect/network_card_info.h"
#include "inspect/wmi_query.h"

using namespace anti_cheat;
using namespace inspect_test;

namespace {

// Remembers the size of every batch it is handed.
class BatchRecorder : public IWmiQueryItemCallback {
public:
    HRESULT OnQueryItems(IWbemClassObject** objects, ULONG count) override {
        batches.push_back(count);
        for (ULONG i = 0; i < count; ++i) {
            // Zeroed for each object, so that a DeviceID that cannot be read does not repeat the
            // previous one.
            RowText id = {};
            ReadTextProperty(objects[i], L"DeviceID", id);
            ids.push_back(id);
        }
        return S_OK;
    }
    std::vector<ULONG> batches;
    std::vector<CStringW> ids;
};

// Counts the WMI connections; every other fact is the described machine's.
class CountingFacts : public velmarch::CTableMachineFacts {
public:
    explicit CountingFacts(const MachineDescription& machine) : CTableMachineFacts(machine) {}
    HRESULT ConnectWmi(const wchar_t* nameSpace, IWbemServices** services) override {
        // Counted before the call is passed on, so a connection that fails is counted as well.
        ++connections;
        return CTableMachineFacts::ConnectWmi(nameSpace, services);
    }
    int connections = 0;
};

class WmiCollectors : public DescribedMachineTest {};

}  // namespace

TEST_F(WmiCollectors, DiskRowsLoseSpacesInSerialsAndGiveSizesInGiB) {
    MachineDescription machine;
    std::vector<WmiRowValues>& rows = machine.wmi[L"Win32_DiskDrive"].rows;
    // Spaces are removed inside the serial number as well as around it, while the model keeps its
    // own.
    rows.push_back(DiskDrive(L"  WD WCC4 E1  ", L"WDC WD10EZEX", L"1000202273280"));
    rows.push_back(DiskDrive(L"ZERO", L"Empty reader", L"0"));
    rows.push_back(DiskDrive(L"NOSIZE", L"No size", nullptr));
    // Does not match the "Fixed hard disk" prefix of the disk query, so three of the four rows
    // remain.
    rows.push_back(DiskDrive(L"USB", L"Stick", L"16008609792", L"Removable Media"));
    Install(machine);

    std::vector<DiskDriveRow> disks(1);  // the collector clears what was there
    ASSERT_EQ(S_OK, CGetDiskDriveInfo().GetDiskDrives(disks));
    ASSERT_EQ(3u, disks.size());
    EXPECT_STREQ(L"WDWCC4E1", disks[0].SerialNumber);
    EXPECT_STREQ(L"WDC WD10EZEX", disks[0].Model);
    // 1000202273280 bytes divided by 1073741824 (2^30) is 931.511, with three decimals.
    EXPECT_STREQ(L"931.511", disks[0].Size);
    EXPECT_STREQ(L"0", disks[1].Size);
    // A missing size leaves the text empty, which keeps it apart from a real size of 0, shown as
    // "0".
    EXPECT_STREQ(L"", disks[2].Size);
    EXPECT_STREQ(L"NOSIZE", disks[2].SerialNumber);
}

TEST_F(WmiCollectors, SizeTextTable) {
    // 82252800000 / 1073741824 gives 76.604. A size of zero is written as a plain "0" without
    // decimals, and so is text that is not a number throughout, such as "12ab", instead of being
    // read as 12.
    struct { const wchar_t* bytes; const wchar_t* text; } cases[] = {
        {L"0", L"0"},
        {L"1073741824", L"1.000"},
        {L"82252800000", L"76.604"},
        {L"18446744073709551615", L"0"},  // past 64 bits reads as 0
        {L"12ab", L"0"},
    };
    for (const auto& c : cases) {
        RowText size = {};
        CGetDiskDriveInfo::FormatSizeText(c.bytes, size);
        EXPECT_STREQ(c.text, size) << ATL::ToNarrow(c.bytes, CP_ACP).GetString();
    }
}

TEST_F(WmiCollectors, NullAndWronglyTypedPropertiesLeaveFieldsEmpty) {
    MachineDescription machine;
    // The values are replaced by position, so the indexes below depend on the order in which
    // LogicalDisk lists its properties.
    WmiRowValues row = LogicalDisk(L"E:", L"FAT32");
    row[0].second = NullValue();                          // Caption NULL
    // The text is not converted: DriveType has to stay 0 and not become 3.
    row[2].second = CComVariant(L"3");                    // DriveType as text instead of VT_I4
    row[4].second = CComVariant(static_cast<int>(7));     // Description as a number
    machine.wmi[L"Win32_LogicalDisk"].rows.push_back(row);
    Install(machine);

    std::vector<LogicalDiskRow> volumes;
    // A property that cannot be read costs its own field only. The call succeeds, the row is kept,
    // and its DeviceID and FileSystem are filled.
    ASSERT_EQ(S_OK, CGetLogicalDiskInfo().GetLogicalDisks(volumes));
    ASSERT_EQ(1u, volumes.size());
    EXPECT_STREQ(L"", volumes[0].Caption);
    EXPECT_STREQ(L"E:", volumes[0].DeviceID);
    EXPECT_EQ(0, volumes[0].DriveType);
    EXPECT_STREQ(L"FAT32", volumes[0].FileSystem);
    EXPECT_STREQ(L"", volumes[0].Description);
}

TEST_F(WmiCollectors, LongTextsAreCutTo199Characters) {
    MachineDescription machine;
    CStringW longName(L'x', 250);
    machine.wmi[L"Win32_NetworkAdapter"].rows.push_back(NetworkAdapter(longName, L"00:11:22:33:44:55"));
    Install(machine);

    std::vector<NetworkCardRow> cards;
    ASSERT_EQ(S_OK, CGetNetWorkCardInfo().GetNetworkCards(cards));
    ASSERT_EQ(1u, cards.size());
    // One of the kRowTextChars places goes to the terminating NUL, so one character fewer of the
    // 250 remains.
    EXPECT_EQ(CStringW(L'x', kRowTextChars - 1), CStringW(cards[0].Description));
}

TEST_F(WmiCollectors, ElevenVolumesArriveInTwoBatchesInOrder) {
    MachineDescription machine;
    std::vector<CStringW> letters;
    // Eleven letters, C: to M:, are one more than a batch of ten, so the last volume arrives in a
    // batch of its own.
    for (wchar_t letter = L'C'; letter < L'C' + 11; ++letter) {
        letters.push_back(CStringW(letter) + L":");
        machine.wmi[L"Win32_LogicalDisk"].rows.push_back(LogicalDisk(letters.back(), L"NTFS"));
    }
    // The query asks for volumes with a file system, so this twelfth row must show up in neither
    // result.
    machine.wmi[L"Win32_LogicalDisk"].rows.push_back(LogicalDisk(L"X:", nullptr));  // no file system
    Install(machine);

    BatchRecorder recorder;
    WmiQueryRequest request;
    ASSERT_TRUE(MakeWmiQueryRequest(L"SELECT * FROM Win32_LogicalDisk WHERE (FileSystem IS NOT NULL)", &recorder,
                                    request));
    EXPECT_EQ(S_OK, CWmiQueryWrapper::GetInstance()->Query(request, 10));
    EXPECT_EQ((std::vector<ULONG>{10, 1}), recorder.batches);
    EXPECT_EQ(letters, recorder.ids);

    std::vector<LogicalDiskRow> volumes;
    // The collector has to join its batches to the same list in the same order, without losing the
    // row that follows the first full batch.
    ASSERT_EQ(S_OK, CGetLogicalDiskInfo().GetLogicalDisks(volumes));
    ASSERT_EQ(11u, volumes.size());
    for (size_t i = 0; i < volumes.size(); ++i) EXPECT_EQ(letters[i], CStringW(volumes[i].DeviceID));
}

TEST_F(WmiCollectors, TheLastMemoryDeviceWinsAndTheTotalIsAdded) {
    MachineDescription machine;
    // Each row overwrites the one before it, so the record ends with the 4194304 blocks of the
    // second device and not with a sum.
    machine.wmi[L"Win32_MemoryDevice"].rows.push_back(MemoryDevice(L"Memory Device 0", 2097152));
    machine.wmi[L"Win32_MemoryDevice"].rows.push_back(MemoryDevice(L"Memory Device 1", 4194304));
    Install(machine);

    MemoryInfo memory = {};
    ASSERT_EQ(S_OK, CGetMemoryCardInfo().GetMemoryInfo(memory));
    EXPECT_STREQ(L"Memory Device 1", memory.Name);
    EXPECT_STREQ(L"Memory Device 1", memory.Caption);
    EXPECT_EQ(4194304, memory.NumberOfBlocks);
    EXPECT_EQ(1024, memory.BlockSize);
    EXPECT_STREQ(L"", memory.PNPDeviceID);

    MEMORYSTATUSEX status = {};
    // GlobalMemoryStatusEx fails unless the size is filled in first. The expected text is made
    // from the real memory of the computer running the test, because the total is not part of the
    // description.
    status.dwLength = sizeof(status);
    ASSERT_TRUE(GlobalMemoryStatusEx(&status));
    RowText expected = {};
    CGetMemoryCardInfo::FormatTotalText(status.ullTotalPhys, expected);
    EXPECT_STREQ(expected, memory.totalMB);
}

TEST_F(WmiCollectors, TotalMemoryText) {
    RowText text = {};
    CGetMemoryCardInfo::FormatTotalText(0, text);
    EXPECT_STREQ(L"0", text);
    // 4294967296 is 2^32 and no longer fits 32 bits; divided by 1048576 it gives 4096.
    CGetMemoryCardInfo::FormatTotalText(4294967296ull, text);
    EXPECT_STREQ(L"4096.000", text);
    // 1572864 bytes are 1.5 MiB and the added 262144 are another 0.25, so 1835008 / 1048576 gives
    // 1.750.
    CGetMemoryCardInfo::FormatTotalText(1572864ull + 524288ull / 2, text);
    EXPECT_STREQ(L"1.750", text);
}

TEST_F(WmiCollectors, AClassWithoutRowsIsNoFailure) {
    Install(MachineDescription());
    MemoryInfo memory = {};
    // A class without rows leaves the WMI fields as the caller passed them, here zeroed, and the
    // total is still filled in.
    ASSERT_EQ(S_OK, CGetMemoryCardInfo().GetMemoryInfo(memory));
    EXPECT_STREQ(L"", memory.Name);
    EXPECT_EQ(0, memory.NumberOfBlocks);
    EXPECT_STRNE(L"", memory.totalMB);

    std::vector<NetworkCardRow> cards;
    EXPECT_EQ(S_OK, CGetNetWorkCardInfo().GetNetworkCards(cards));
    EXPECT_TRUE(cards.empty());
}

TEST_F(WmiCollectors, AdaptersWithoutMacAddressAreNotListed) {
    MachineDescription machine;
    // Comes first in the table, so the surviving adapter moves up to index 0 of the result.
    machine.wmi[L"Win32_NetworkAdapter"].rows.push_back(NetworkAdapter(L"WAN Miniport", nullptr));
    machine.wmi[L"Win32_NetworkAdapter"].rows.push_back(NetworkAdapter(L"Intel PRO/1000", L"00:0C:29:AA:BB:CC"));
    Install(machine);

    std::vector<NetworkCardRow> cards;
    ASSERT_EQ(S_OK, CGetNetWorkCardInfo().GetNetworkCards(cards));
    ASSERT_EQ(1u, cards.size());
    EXPECT_STREQ(L"Intel PRO/1000", cards[0].Description);
    EXPECT_STREQ(L"00:0C:29:AA:BB:CC", cards[0].MACAddress);
    EXPECT_STREQ(L"Realtek", cards[0].Manufacturer);
}

TEST_F(WmiCollectors, FailuresReachTheCallerWithAnEmptyList) {
    MachineDescription broken;
    broken.wmiConnectResult = WBEM_E_ACCESS_DENIED;
    Install(broken);
    // Starts with two entries, so the empty list afterwards shows that old rows are cleared even
    // when WMI does not connect.
    std::vector<DiskDriveRow> disks(2);
    EXPECT_EQ(HRESULT(WBEM_E_ACCESS_DENIED), CGetDiskDriveInfo().GetDiskDrives(disks));
    EXPECT_TRUE(disks.empty());

    MachineDescription failingClass;
    // The class does have a row, so the empty result below comes from the failing query and not
    // from an empty table.
    failingClass.wmi[L"Win32_LogicalDisk"].rows.push_back(LogicalDisk(L"C:", L"NTFS"));
    failingClass.wmi[L"Win32_LogicalDisk"].execResult = WBEM_E_INVALID_CLASS;
    Install(failingClass);
    std::vector<LogicalDiskRow> volumes(1);
    EXPECT_EQ(HRESULT(WBEM_E_INVALID_CLASS), CGetLogicalDiskInfo().GetLogicalDisks(volumes));
    EXPECT_TRUE(volumes.empty());
}

TEST_F(WmiCollectors, BadRequestsAreRefusedBeforeCom) {
    CountingFacts* facts = new CountingFacts(MachineDescription());
    // The unique_ptr owns the object, while the raw pointer is kept to read the counter after the
    // facts have been put in place.
    std::unique_ptr<CountingFacts> owner(facts);
    SetMachineFacts(facts);
    BatchRecorder recorder;
    WmiQueryRequest request;

    // One character below the shortest query text that is accepted. Building the request succeeds
    // all the same; it is Query that refuses it.
    ASSERT_TRUE(MakeWmiQueryRequest(L"SELECT * FROM Win32", &recorder, request));  // 19 characters
    EXPECT_EQ(E_INVALIDARG, CWmiQueryWrapper::GetInstance()->Query(request, 10));
    ASSERT_TRUE(MakeWmiQueryRequest(L"SELECT * FROM Win32_", &recorder, request));  // 20 characters
    // The text is now long enough, so the batch size alone causes the next two refusals. 0 and 21
    // lie just outside the range, and 20 is accepted further down.
    EXPECT_EQ(E_INVALIDARG, CWmiQueryWrapper::GetInstance()->Query(request, 0));
    EXPECT_EQ(E_INVALIDARG, CWmiQueryWrapper::GetInstance()->Query(request, 21));
    ASSERT_TRUE(MakeWmiQueryRequest(L"SELECT * FROM Win32_", nullptr, request));
    EXPECT_EQ(E_INVALIDARG, CWmiQueryWrapper::GetInstance()->Query(request, 10));
    // No connection was made for any of the four refused requests, so the arguments are checked
    // before WMI is touched.
    EXPECT_EQ(0, facts->connections);

    ASSERT_TRUE(MakeWmiQueryRequest(L"SELECT * FROM Win32_", &recorder, request));
    EXPECT_EQ(S_OK, CWmiQueryWrapper::GetInstance()->Query(request, 20));
    EXPECT_EQ(1, facts->connections);
    // The described machine has no such class, so the query succeeds without rows, and the
    // callback is not called with an empty batch.
    EXPECT_TRUE(recorder.batches.empty());
    // Has to come before the end of the test, where owner destroys the object that is still set as
    // the current facts.
    SetMachineFacts(nullptr);
}

TEST_F(WmiCollectors, TooLongAQueryDoesNotFitARequest) {
    WmiQueryRequest request;
    // 48 characters before the letters, 210 letters and 2 after them make 260. Such a text is
    // refused and not cut, since a shortened query would ask for something else.
    CStringW text = L"SELECT * FROM Win32_DiskDrive WHERE Model LIKE '" + CStringW(L'a', 210) + L"%'";
    EXPECT_FALSE(MakeWmiQueryRequest(text, nullptr, request));
}

TEST_F(WmiCollectors, BatchCallbackRefusesBadArguments) {
    CGetLogicalDiskInfo collector;
    // Holds 21 entries so that even the refused count stays within the array, and the refusal can
    // only come from the limit of 20.
    IWbemClassObject* objects[21] = {};
    EXPECT_EQ(E_INVALIDARG, collector.OnQueryItems(nullptr, 1));
    EXPECT_EQ(E_INVALIDARG, collector.OnQueryItems(objects, 0));
    EXPECT_EQ(E_INVALIDARG, collector.OnQueryItems(objects, 21));
    EXPECT_EQ(S_OK, collector.OnQueryItems(objects, 20));  // null objects are passed over
}
