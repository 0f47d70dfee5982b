/*
 * Tests two queries, the partition style of the first disk and the device number of a volume,
 * mostly against described machines and once against the real one. The layout tests also read back
 * the buffer sizes that the facts object recorded, because the retries with larger buffers cannot
 * be seen in the query's result.
 */
#include <gtest/gtest.h>

#include <vector>

#include "described_machine.h"
#include "inspect/disk_facts.h"

using namespace velmarch;
using namespace inspect_test;

namespace {

class DiskFacts : public DescribedMachineTest {};

struct LayoutCase {
    const char* disk;
    DWORD style;
    DWORD partitions;
    BOOL isMbr;
    size_t queries;  // a larger buffer for each failed one
};

}  // namespace

TEST_F(DiskFacts, PartitionStyleOfTheFirstDisk) {
    const LayoutCase cases[] = {
        {"MBR, four primary partitions", PARTITION_STYLE_MBR, 4, TRUE, 1},
        {"MBR, twenty entries fill the first buffer", PARTITION_STYLE_MBR, 20, TRUE, 1},
        {"MBR with six logical drives (4 entries each)", PARTITION_STYLE_MBR, 28, TRUE, 2},
        {"GPT, 128 entries", PARTITION_STYLE_GPT, 128, FALSE, 4},
        {"GPT, a few", PARTITION_STYLE_GPT, 3, FALSE, 1},
        {"raw disk", PARTITION_STYLE_RAW, 0, FALSE, 1},
    };
    for (const LayoutCase& c : cases) {
        MachineDescription machine;
        machine.partitionStyle = c.style;
        machine.partitionCount = c.partitions;
        CTableMachineFacts& facts = Install(machine);
        // Neither TRUE nor FALSE, so a query that succeeds without setting the result fails the
        // comparison.
        BOOL isMbr = 2;
        EXPECT_TRUE(QueryPartitionStyleMbr(isMbr)) << c.disk;
        EXPECT_EQ(c.isMbr, isMbr) << c.disk;
        // Stops the test on a mismatch, since front() below needs at least one recorded size. The
        // counts follow the entries: 20 fit the first buffer, 28 take one retry and 128 take
        // three.
        ASSERT_EQ(c.queries, facts.LayoutQuerySizes().size()) << c.disk;
        EXPECT_EQ(DWORD(kFirstDriveLayoutBytes), facts.LayoutQuerySizes().front()) << c.disk;
        for (size_t i = 1; i < facts.LayoutQuerySizes().size(); ++i)
            EXPECT_GT(facts.LayoutQuerySizes()[i], facts.LayoutQuerySizes()[i - 1]) << c.disk;
    }
}

TEST_F(DiskFacts, ADiskThatDoesNotOpenFailsAtOnce) {
    MachineDescription machine;
    machine.diskOpens = FALSE;
    CTableMachineFacts& facts = Install(machine);
    // An odd value that must survive, as a failed query leaves the result untouched.
    BOOL isMbr = 7;
    EXPECT_FALSE(QueryPartitionStyleMbr(isMbr));
    EXPECT_EQ(7, isMbr);
    // Only a buffer that is too small is worth another try; a larger one would not help a disk
    // that does not open.
    EXPECT_EQ(1u, facts.LayoutQuerySizes().size());
}

TEST_F(DiskFacts, AnUnbelievableLayoutIsGivenUpOn) {
    MachineDescription machine;
    // Far more entries than the largest permitted buffer holds, so growing has to end in failure
    // and not go on.
    machine.partitionCount = 100000;
    CTableMachineFacts& facts = Install(machine);
    BOOL isMbr = FALSE;
    EXPECT_FALSE(QueryPartitionStyleMbr(isMbr));
    EXPECT_LE(facts.LayoutQuerySizes().back(), DWORD(kMaxDriveLayoutBytes));
}

TEST_F(DiskFacts, VolumeNumbersComeFromTheVolumeDevice) {
    MachineDescription machine;
    machine.volumes[L"C:"] = DiskNumber(0, 2);
    machine.volumes[L"E:"] = DiskNumber(1, 1);
    Install(machine);

    STORAGE_DEVICE_NUMBER number;
    ASSERT_TRUE(QueryVolumeDeviceNumber(L"E:", number));
    EXPECT_EQ(DWORD(FILE_DEVICE_DISK), number.DeviceType);
    EXPECT_EQ(1u, number.DeviceNumber);
    EXPECT_EQ(1u, number.PartitionNumber);

    // Fills the struct with garbage, so the zeros below can only come from the failed query
    // itself.
    memset(&number, 0xAB, sizeof(number));
    EXPECT_FALSE(QueryVolumeDeviceNumber(L"F:", number));
    EXPECT_EQ(0u, number.DeviceNumber);
    EXPECT_EQ(0u, number.PartitionNumber);
    EXPECT_FALSE(QueryVolumeDeviceNumber(L"", number));
}

// Without administrator rights and with no access asked for, Windows (and
// Wine) still answer the device number of a volume.
TEST_F(DiskFacts, RealVolumeNumbersUnderWine) {
    UseRealMachine();
    STORAGE_DEVICE_NUMBER system, data;
    ASSERT_TRUE(QueryVolumeDeviceNumber(L"C:", system));
    EXPECT_EQ(DWORD(FILE_DEVICE_DISK), system.DeviceType);
    EXPECT_EQ(0u, system.DeviceNumber);
    EXPECT_EQ(1u, system.PartitionNumber);
    ASSERT_TRUE(QueryVolumeDeviceNumber(L"D:", data));
    // Only a difference from C: is asked for, so the prefix may give D: any other partition
    // number.
    EXPECT_NE(system.PartitionNumber, data.PartitionNumber);
}
