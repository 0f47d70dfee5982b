/*
 * Tests the text format that describes a machine, from parsing to a full inspection. One demo text
 * serves two tests: the first parses it and looks at the fields, the second writes it to a file,
 * installs that file behind the machine-facts seam and runs the detector over it. The other tests
 * feed bad text or bad files and check both the message and that nothing was changed.
 */
#include <gtest/gtest.h>

#include "described_machine.h"
#include "inspect/machine_description_file.h"
#include "inspect/security_products.h"
#include "inspect/system_env_detector.h"
#include "testbed.h"

using namespace velmarch;
using namespace inspect_test;

namespace {

// The text mixes the spellings the parser has to accept: blanks around the equals sign, a CR LF
// line end, a hexadecimal number, comments with # and ;, and typed properties such as
// DriveType:i4. A repeated [wmi] header starts another row of the same class, and a registry
// section may stay empty.
const wchar_t kDemoMachine[] =
    L"# A 64-bit Windows 10 laptop with a GPT disk and QQ PC Manager\n"
    L"[machine]\n"
    L"probe_host = 127.0.0.1\n"
    L"[version]\n"
    L"major=6\r\n"
    L"minor=2\n"
    L"build=9200\n"
    L"true_version=10.0\n"
    L"[bitness]\n"
    L"native_architecture=9\n"
    L"is_wow64_process=1\n"
    L"[disk]\n"
    L"style=gpt\n"
    L"partitions=0x80\n"
    L"[volume C:]\n"
    L"device_type=7\n"
    L"device_number=0\n"
    L"partition_number=3\n"
    L"volume_name=\\\\?\\Volume{5a1c2e3f-0000-0000-0000-100000000000}\\\n"
    L"[wmi Win32_DiskDrive]\n"
    L"SerialNumber= 2J 41 \n"
    L"Model=Samsung SSD 970\n"
    L"Size=512110190592\n"
    L"MediaType=Fixed hard disk media\n"
    L"[wmi Win32_LogicalDisk]\n"
    L"DeviceID=C:\n"
    L"DriveType:i4=3\n"
    L"FileSystem=NTFS\n"
    L"Description:null=\n"
    L"[wmi Win32_LogicalDisk]\n"
    L"DeviceID=E:\n"
    L"DriveType:i4=5\n"
    L"FileSystem:null=\n"
    L"[wmi Win32_MemoryDevice]\n"
    L"Name=Memory Device 0\n"
    L"NumberOfBlocks:i8=8388608\n"
    L"[registry SOFTWARE\\Tencent\\QQPCMgr]\n"
    L"InstallDir=C:\\Program Files\\Tencent\\QQPCMgr\n"
    L"[registry SYSTEM\\CurrentControlSet\\services\\QQPCRTP]\n"
    L"; a key without values\n"
    L"[paths]\n"
    L"path=C:\\Program Files\\Tencent\\QQPCMgr\n";

class MachineDescriptionFile : public DescribedMachineTest {
protected:
    // The detector is a single shared instance, so it is released here or its findings would carry
    // over to the next test. It goes before the base class takes the described machine away.
    void TearDown() override {
        SystemEnvDetector::ReleaseInstance();
        DescribedMachineTest::TearDown();
    }
};

}  // namespace

TEST_F(MachineDescriptionFile, TextDescribesEveryFact) {
    MachineDescription machine;
    CStringW error;
    ASSERT_TRUE(ParseMachineDescription(kDemoMachine, machine, error)) << ATL::ToNarrow(error, CP_UTF8).GetString();
    EXPECT_EQ(CStringA("127.0.0.1"), machine.probeHost);
    EXPECT_EQ(6u, machine.major);
    EXPECT_EQ(2u, machine.minor);
    EXPECT_EQ(10u, machine.trueMajor);
    EXPECT_EQ(0u, machine.trueMinor);
    EXPECT_EQ(WORD(PROCESSOR_ARCHITECTURE_AMD64), machine.nativeArchitecture);
    EXPECT_TRUE(machine.isWow64);
    EXPECT_EQ(DWORD(PARTITION_STYLE_GPT), machine.partitionStyle);
    // 0x80 in the text, read as hexadecimal.
    EXPECT_EQ(128u, machine.partitionCount);
    // The text says C:, so finding c: shows that drive names are compared without regard to case.
    ASSERT_EQ(1u, machine.volumes.count(L"c:"));
    EXPECT_EQ(3u, machine.volumes[L"C:"].PartitionNumber);
    EXPECT_EQ(CStringW(L"\\\\?\\Volume{5a1c2e3f-0000-0000-0000-100000000000}\\"), machine.volumeNames[L"c:"]);
    CTableMachineFacts facts(machine);
    CStringW name;
    EXPECT_TRUE(facts.VolumeName(L"C:", name));
    EXPECT_EQ(machine.volumeNames[L"C:"], name);
    EXPECT_FALSE(facts.VolumeName(L"E:", name)) << "a drive described without a volume name has none";
    ASSERT_EQ(2u, machine.wmi[L"Win32_LogicalDisk"].rows.size());
    // Rows and properties keep the order of the text: row 1 is the second [wmi Win32_LogicalDisk]
    // section, the one for E:, and property 2 is its third line, FileSystem:null.
    EXPECT_EQ(VT_NULL, machine.wmi[L"Win32_LogicalDisk"].rows[1][2].second.vt);
    EXPECT_EQ(VT_I4, machine.wmi[L"Win32_LogicalDisk"].rows[1][1].second.vt);
    EXPECT_EQ(VT_I8, machine.wmi[L"Win32_MemoryDevice"].rows[0][1].second.vt);
    // The section holds no values, yet the key itself must exist, and be found in lower case.
    EXPECT_EQ(1u, machine.registry.count(L"system\\currentcontrolset\\services\\qqpcrtp"));
    EXPECT_EQ(1u, machine.paths.size());
}

TEST_F(MachineDescriptionFile, BadTextNamesItsLineAndChangesNothing) {
    struct { const wchar_t* text; const wchar_t* message; } cases[] = {
        {L"major=6\n", L"line 1: a key before the first section"},
        {L"[version]\nmajor=six\n", L"line 2: major must be a number"},
        {L"[version]\n\nmajor=-1\n", L"line 3: major must be a number"},
        {L"[versions]\n", L"line 1: unknown section [versions]"},
        {L"[volume]\n", L"line 1: this section needs a name after it"},
        {L"[disk C:]\n", L"line 1: this section takes no name"},
        {L"[disk]\nstyle=mbr2\n", L"line 2: style must be mbr, gpt or raw"},
        {L"[disk]\ncolour=red\n", L"line 2: unknown key colour in [disk]"},
        {L"[wmi Win32_DiskDrive]\nSize:u8=1\n", L"line 2: property type must be text, i4, i8 or null"},
        {L"[version]\ntrue_version=10\n", L"line 2: true_version must be major.minor or none"},
        {L"[disk\n", L"line 1: a section header must end with ]"},
        {L"[paths]\nC:\\x\n", L"line 2: expected key=value"},
        {L"[volume D:]\nvolume_name=\n", L"line 2: volume_name needs a name"},
    };
    for (const auto& c : cases) {
        MachineDescription machine;
        // A marker: a parser that reset or partly filled the machine before it failed would lose
        // the 42.
        machine.major = 42;
        CStringW error;
        EXPECT_FALSE(ParseMachineDescription(c.text, machine, error)) << ATL::ToNarrow(c.text, CP_UTF8).GetString();
        EXPECT_EQ(CStringW(c.message), error);
        EXPECT_EQ(42u, machine.major);
    }
}

TEST_F(MachineDescriptionFile, TheDemoMachineRunsThroughTheInspection) {
    CStringW folder = testbed::FreshFolder(L"inspect-machine-file");
    ASSERT_FALSE(folder.IsEmpty());
    CStringW path = folder + L"\\machine.ini";
    // The file starts with a UTF-8 byte order mark, which the reader has to drop; otherwise the
    // first line would not begin with # and would not pass as a comment.
    CStringA bytes = "\xEF\xBB\xBF" + ATL::ToNarrow(kDemoMachine, CP_UTF8);
    ASSERT_TRUE(testbed::WriteFileBytes(path, bytes.GetString(), bytes.GetLength()));

    CStringW error;
    // Installed before the detector runs, because Init collects its facts through the seam.
    ASSERT_TRUE(InstallMachineDescriptionFile(path, error)) << ATL::ToNarrow(error, CP_UTF8).GetString();
    SystemEnvDetector* detector = SystemEnvDetector::GetInstance();
    ASSERT_TRUE(detector->Init());
    const SystemEnvInfo& info = detector->GetEnvInfo();
    // The text reports 6.2 but gives 10.0 as the true version, and the true one decides.
    EXPECT_EQ(OS_VERSION_WIN10, info.osVersion);
    EXPECT_TRUE(info.isNative64);
    EXPECT_TRUE(info.isWow64);
    EXPECT_FALSE(info.isMbr);
    EXPECT_TRUE(info.networkOk);  // 127.0.0.1 answers
    ASSERT_EQ(1u, info.diskDrives.size());
    // The serial is " 2J 41 " in the text; blanks inside it go as well as those at the ends.
    EXPECT_STREQ(L"2J41", info.diskDrives[0].SerialNumber);
    // Bytes divided by 1024 three times: 512110190592 / 1073741824 = 476.9398, shown with three
    // decimals.
    EXPECT_STREQ(L"476.940", info.diskDrives[0].Size);
    ASSERT_EQ(1u, info.logicalDisks.size());  // E: has no file system
    // The number comes from [volume C:], matched to the WMI row by drive letter.
    EXPECT_EQ(3u, info.logicalDisks[0].partitionNumber);
    EXPECT_EQ(8388608, info.memory.NumberOfBlocks);
    EXPECT_TRUE(IsQGuanInstalled());
    EXPECT_FALSE(Is360Installed());
}

TEST_F(MachineDescriptionFile, AMissingOrBrokenFileLeavesTheSeamAlone) {
    CStringW folder = testbed::FreshFolder(L"inspect-machine-file-bad");
    ASSERT_FALSE(folder.IsEmpty());
    CStringW error;
    EXPECT_FALSE(InstallMachineDescriptionFile(folder + L"\\missing.ini", error));
    // Find gives -1 when the text is absent, so the message may hold more around these words.
    EXPECT_NE(-1, error.Find(L"cannot open the machine description"));

    CStringW path = folder + L"\\broken.ini";
    const char broken[] = "[disk]\nstyle=zip\n";
    // Leaves out the terminating zero of the literal, which is no part of the file.
    ASSERT_TRUE(testbed::WriteFileBytes(path, broken, sizeof(broken) - 1));
    EXPECT_FALSE(InstallMachineDescriptionFile(path, error));
    EXPECT_NE(-1, error.Find(L"line 2: style must be mbr, gpt or raw"));

    // Still the real machine: Wine's C: is partition 1 of disk 0.
    STORAGE_DEVICE_NUMBER number = {};
    ASSERT_TRUE(MachineFacts().DeviceNumber(L"\\\\.\\C:", number));
    EXPECT_EQ(1u, number.PartitionNumber);
}
