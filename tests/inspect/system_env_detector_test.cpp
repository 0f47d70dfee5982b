/*
 * Runs the environment detector from start to end on described machines and checks the record it
 * fills. Each test installs a description, calls Init on the singleton and reads the result
 * through GetEnvInfo; apart from the first test, a scripted function stands in for the network
 * probe. The script and the singleton are shared by the whole process, so the fixture renews both
 * before each test. The record survives from one Init to the next, and the failure tests use this
 * to tell the fields a run reached from those it did not. They also rely on the fixed order of the
 * steps, in which version, bitness and network come after the disk checks.
 */
#include <gtest/gtest.h>

#include <winsock2.h>

#include <vector>

#include "described_machine.h"
#include "inspect/os_version.h"
#include "inspect/system_env_detector.h"

using namespace velmarch;
using namespace inspect_test;

namespace {

// The network probe of the detector under test: answers from a script and
// records what it was asked.
struct ProbeScript {
    std::vector<int> answers;  // one per run; the last one repeats
    bool cancelOnFirstRun = false;
    // Counts the calls and also selects the answer, so setting it to 0 restarts the script.
    int runs = 0;
    int lastCount = 0;
    CStringA lastProgram, lastHost;
};
// ScriptedProbe is a free function without an object to keep its state in, so script and record
// live here.
ProbeScript g_probe;

// Takes its arguments in the order of PingProbe, program name first and host second. Both are read
// without a look at count, so the caller has to pass at least two.
int ScriptedProbe(int count, const char* const* arguments) {
    g_probe.lastCount = count;
    g_probe.lastProgram = arguments[0];
    g_probe.lastHost = arguments[1];
    // Sets the cancel flag while the detector is still inside its probe call. The check comes
    // before the counter is raised, so it holds for the first run alone.
    if (g_probe.cancelOnFirstRun && g_probe.runs == 0) SystemEnvDetector::GetInstance()->SetCancel(1);
    // With the answers {0, -1, 2}, runs 0, 1 and 2 get 0, -1 and 2, and run 3 gets 2 again. The
    // size is cast to int so that an empty list yields index -1, which is answered with 0 below.
    int index = g_probe.runs < static_cast<int>(g_probe.answers.size()) ? g_probe.runs
                                                                        : static_cast<int>(g_probe.answers.size()) - 1;
    ++g_probe.runs;
    return index >= 0 ? g_probe.answers[index] : 0;
}

class Inspection : public DescribedMachineTest {
protected:
    void SetUp() override {
        // An instance left by an earlier test would bring along the record of its runs.
        SystemEnvDetector::ReleaseInstance();
        g_probe = ProbeScript();
        // Two replies are a full success, so tests that do not care about the network see
        // networkOk set after a single run.
        g_probe.answers.push_back(2);
        detector = SystemEnvDetector::GetInstance();
        detector->SetNetworkProbe(&ScriptedProbe);
    }
    void TearDown() override {
        SystemEnvDetector::ReleaseInstance();
        DescribedMachineTest::TearDown();
    }
    const SystemEnvInfo& Info() const { return detector->GetEnvInfo(); }

    SystemEnvDetector* detector = nullptr;
};

// Asks Winsock directly, so that the expected name does not come from the detector. gethostname
// works only between WSAStartup and WSACleanup. The buffer is zeroed and its last byte held back,
// so the text is terminated even if the name is cut.
CStringW HostName() {
    WSADATA data;
    WSAStartup(MAKEWORD(1, 1), &data);
    char name[256] = {0};
    gethostname(name, sizeof(name) - 1);
    WSACleanup();
    return ATL::ToWide(name, CP_ACP);
}

}  // namespace

TEST_F(Inspection, AHealthyMachineFillsTheWholeRecord) {
    Install(HealthyMachine());
    detector->SetNetworkProbe(nullptr);  // the real probe
    // Keeps the real probe on this machine. It has to be set before Init, because the network step
    // runs inside it.
    detector->SetProbeHost("127.0.0.1");
    ASSERT_TRUE(detector->Init());

    const SystemEnvInfo& info = Info();
    // The processor values depend on the computer that runs the test, so lengths, the system's own
    // processor count and a lower bound are checked instead of fixed texts.
    EXPECT_EQ(12u, wcslen(info.cpu.vendor));
    EXPECT_EQ(16u, wcslen(info.cpu.identifier));
    SYSTEM_INFO system = {};
    GetSystemInfo(&system);
    EXPECT_EQ(static_cast<int>(system.dwNumberOfProcessors), info.cpu.count);
    EXPECT_GT(info.cpu.clock, 1e7);

    EXPECT_STREQ(L"Memory Device 0", info.memory.Name);
    EXPECT_EQ(4194304, info.memory.NumberOfBlocks);
    EXPECT_GT(_wtof(info.memory.totalMB), 0.0);

    EXPECT_STREQ(L"Realtek PCIe GbE", info.networkCard.Description);
    EXPECT_STREQ(L"00:1A:2B:3C:4D:5E", info.networkCard.MACAddress);

    ASSERT_EQ(2u, info.diskDrives.size());
    EXPECT_STREQ(L"WD-WCC4E1", info.diskDrives[0].SerialNumber);
    EXPECT_STREQ(L"931.511", info.diskDrives[0].Size);
    EXPECT_STREQ(L"S3Z9NB0K", info.diskDrives[1].SerialNumber);

    ASSERT_EQ(2u, info.logicalDisks.size());
    EXPECT_STREQ(L"C:", info.logicalDisks[0].DeviceID);
    EXPECT_STREQ(L"NTFS", info.logicalDisks[0].FileSystem);
    EXPECT_EQ(3, info.logicalDisks[0].DriveType);
    EXPECT_EQ(DWORD(FILE_DEVICE_DISK), info.logicalDisks[0].deviceType);
    EXPECT_EQ(0u, info.logicalDisks[0].deviceNumber);
    EXPECT_EQ(1u, info.logicalDisks[0].partitionNumber);
    EXPECT_STREQ(L"D:", info.logicalDisks[1].DeviceID);
    EXPECT_EQ(1u, info.logicalDisks[1].deviceNumber);

    EXPECT_TRUE(info.isMbr);
    EXPECT_EQ(OS_VERSION_WIN7, info.osVersion);
    EXPECT_TRUE(info.isNative64);
    EXPECT_TRUE(info.isWow64);
    EXPECT_TRUE(info.networkOk);
    EXPECT_EQ(HostName(), info.hostName);
    EXPECT_FALSE(info.ip.IsEmpty());
    CStringW ip = info.ip;
    EXPECT_EQ(3, ip.Replace(L'.', L'.')) << "dotted IPv4";
}

namespace {

// The first version pair is what the ordinary version query reports, the second is the real one.
// They part at Windows 8.1, where GetVersionEx tells a program without a matching manifest 6.2;
// osVersion must then follow the real pair.
struct MachineCase {
    const char* name;
    DWORD major, minor, trueMajor, trueMinor;
    WORD architecture;
    BOOL hasIsWow64Process, wow64Answer;
    DWORD partitionStyle;
    int osVersion;
    BOOL isNative64, isWow64, isMbr;
};

}  // namespace

TEST_F(Inspection, EachMachineGetsItsVersionBitnessAndDiskStyle) {
    const WORD x86 = PROCESSOR_ARCHITECTURE_INTEL, amd64 = PROCESSOR_ARCHITECTURE_AMD64,
               ia64 = PROCESSOR_ARCHITECTURE_IA64;
    // isNative64 follows the processor architecture and isWow64 the answer of IsWow64Process, or
    // FALSE where that function does not exist. The last row sets the two apart: a 64-bit build on
    // a 64-bit system expects TRUE and FALSE. isMbr is TRUE for the MBR style alone, so a raw disk
    // expects the same FALSE as a GPT one.
    const MachineCase cases[] = {
        {"XP SP3, 32-bit, no IsWow64Process", 5, 1, 5, 1, x86, FALSE, FALSE, PARTITION_STYLE_MBR, OS_VERSION_WINXP,
         FALSE, FALSE, TRUE},
        {"XP SP3, 32-bit", 5, 1, 5, 1, x86, TRUE, FALSE, PARTITION_STYLE_MBR, OS_VERSION_WINXP, FALSE, FALSE, TRUE},
        {"XP x64", 5, 2, 5, 2, amd64, TRUE, TRUE, PARTITION_STYLE_MBR, OS_VERSION_WIN2003, TRUE, TRUE, TRUE},
        {"Vista 32-bit", 6, 0, 6, 0, x86, TRUE, FALSE, PARTITION_STYLE_MBR, OS_VERSION_VISTA, FALSE, FALSE, TRUE},
        {"7 64-bit", 6, 1, 6, 1, amd64, TRUE, TRUE, PARTITION_STYLE_MBR, OS_VERSION_WIN7, TRUE, TRUE, TRUE},
        {"7 on Itanium", 6, 1, 6, 1, ia64, TRUE, TRUE, PARTITION_STYLE_MBR, OS_VERSION_WIN7, TRUE, TRUE, TRUE},
        {"8.1 64-bit, GPT", 6, 2, 6, 3, amd64, TRUE, TRUE, PARTITION_STYLE_GPT, OS_VERSION_WIN81, TRUE, TRUE, FALSE},
        {"10 64-bit, GPT", 6, 2, 10, 0, amd64, TRUE, TRUE, PARTITION_STYLE_GPT, OS_VERSION_WIN10, TRUE, TRUE, FALSE},
        {"10 32-bit, MBR", 6, 2, 10, 0, x86, TRUE, FALSE, PARTITION_STYLE_MBR, OS_VERSION_WIN10, FALSE, FALSE, TRUE},
        {"10 64-bit, raw first disk", 6, 2, 10, 0, amd64, TRUE, TRUE, PARTITION_STYLE_RAW, OS_VERSION_WIN10, TRUE,
         TRUE, FALSE},
        {"a 64-bit build on 64-bit 10", 6, 2, 10, 0, amd64, TRUE, FALSE, PARTITION_STYLE_GPT, OS_VERSION_WIN10, TRUE,
         FALSE, FALSE},
    };
    // The same detector goes through all rows, so each run also has to overwrite what the previous
    // machine left in the record.
    for (const MachineCase& c : cases) {
        MachineDescription machine = HealthyMachine();
        machine.major = c.major;
        machine.minor = c.minor;
        machine.trueMajor = c.trueMajor;
        machine.trueMinor = c.trueMinor;
        machine.nativeArchitecture = c.architecture;
        machine.hasIsWow64Process = c.hasIsWow64Process;
        machine.isWow64 = c.wow64Answer;
        machine.partitionStyle = c.partitionStyle;
        // A raw disk has no partition table and therefore reports no partitions.
        machine.partitionCount = c.partitionStyle == PARTITION_STYLE_RAW ? 0 : 30;
        Install(machine);
        ASSERT_TRUE(detector->Init()) << c.name;
        EXPECT_EQ(c.osVersion, Info().osVersion) << c.name;
        EXPECT_EQ(c.isNative64, Info().isNative64) << c.name;
        EXPECT_EQ(c.isWow64, Info().isWow64) << c.name;
        EXPECT_EQ(c.isMbr, Info().isMbr) << c.name;
    }
}

namespace {

// Listed in the order in which the detector runs its steps, because the tests compare with ">". If
// the volume query fails, kVolumes (5) > kDisks (4) says the disks were filled, while 5 > 5 is
// false for the volumes themselves. kNone has to stay last so that it exceeds every real step.
enum Step { kMemory = 2, kNetwork, kDisks, kVolumes, kVolumeNumbers, kPartitionStyle, kNone };

struct FailureCase {
    const char* name;
    Step failing;
    // Edits a healthy description in place. A plain function pointer is enough because the lambdas
    // in the table capture nothing.
    void (*breakMachine)(MachineDescription&);
};

// The machine of the earlier run: its values show which fields a failing
// run did not reach.
MachineDescription EarlierMachine() {
    MachineDescription machine = HealthyMachine();
    machine.wmi[L"Win32_MemoryDevice"].rows[0] = MemoryDevice(L"Old memory", 1);
    machine.wmi[L"Win32_NetworkAdapter"].rows[0] = NetworkAdapter(L"Old adapter", L"AA:AA:AA:AA:AA:AA");
    // One disk and one volume instead of two, so the list sizes alone tell which run filled them.
    machine.wmi[L"Win32_DiskDrive"].rows.resize(1);
    machine.wmi[L"Win32_LogicalDisk"].rows.resize(1);
    // Together with the lines below this turns round what the healthy machine gives: XP instead of
    // 7, 32-bit instead of 64-bit, GPT instead of MBR. The real version pair is left as it was,
    // and the test still expects XP, so for 5.1 the reported pair decides.
    machine.major = 5;
    machine.minor = 1;
    machine.nativeArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
    machine.isWow64 = FALSE;
    machine.partitionStyle = PARTITION_STYLE_GPT;
    return machine;
}

// A refused connection is listed as a memory failure because memory is the first step that needs
// WMI. kVolumeNumbers has no row: a volume without a device number does not end the run, as a
// later test shows.
const FailureCase kFailureCases[] = {
    {"WMI does not connect", kMemory, [](MachineDescription& m) { m.wmiConnectResult = WBEM_E_ACCESS_DENIED; }},
    {"memory query fails", kMemory,
     [](MachineDescription& m) { m.wmi[L"Win32_MemoryDevice"].execResult = WBEM_E_FAILED; }},
    {"adapter query fails", kNetwork,
     [](MachineDescription& m) { m.wmi[L"Win32_NetworkAdapter"].execResult = WBEM_E_FAILED; }},
    {"disk query fails", kDisks,
     [](MachineDescription& m) { m.wmi[L"Win32_DiskDrive"].execResult = WBEM_E_INVALID_CLASS; }},
    {"volume query fails", kVolumes,
     [](MachineDescription& m) { m.wmi[L"Win32_LogicalDisk"].execResult = WBEM_E_FAILED; }},
    {"first disk does not open (no administrator rights)", kPartitionStyle,
     [](MachineDescription& m) { m.diskOpens = FALSE; }},
    {"nothing fails", kNone, [](MachineDescription&) {}},
};

}  // namespace

TEST_F(Inspection, AFailingStepEndsTheRunAndLeavesLaterFieldsAsTheyWere) {
    for (const FailureCase& c : kFailureCases) {
        // A new detector for each case, so that the old values seen below come from this case's
        // own earlier run.
        SystemEnvDetector::ReleaseInstance();
        detector = SystemEnvDetector::GetInstance();
        detector->SetNetworkProbe(&ScriptedProbe);
        g_probe = ProbeScript();
        // No replies leave networkOk FALSE in the earlier run, so TRUE after the second one proves
        // that its network step ran.
        g_probe.answers.push_back(0);
        Install(EarlierMachine());
        ASSERT_TRUE(detector->Init()) << c.name;
        ASSERT_FALSE(Info().networkOk);

        MachineDescription broken = HealthyMachine();
        c.breakMachine(broken);
        Install(broken);
        g_probe.answers.assign(1, 1);
        // Drops the calls of the earlier run, so that the last check counts those of the second
        // run only.
        g_probe.runs = 0;
        EXPECT_EQ(c.failing == kNone, detector->Init()) << c.name;

        const SystemEnvInfo& info = Info();
        EXPECT_EQ(c.failing > kMemory, CStringW(info.memory.Name) == L"Memory Device 0") << c.name;
        EXPECT_EQ(c.failing > kNetwork, CStringW(info.networkCard.Description) == L"Realtek PCIe GbE") << c.name;
        // The disk collector empties its list first, so its own failure leaves none.
        const size_t disks = c.failing > kDisks ? 2u : (c.failing == kDisks ? 0u : 1u);
        EXPECT_EQ(disks, info.diskDrives.size()) << c.name;
        // Unlike the disk list, the volume list outlives a failure of its own query: the one
        // volume of the earlier run is still there, so 1 is expected and not 0.
        EXPECT_EQ(c.failing > kVolumes ? 2u : 1u, info.logicalDisks.size()) << c.name;
        EXPECT_EQ(c.failing > kPartitionStyle, info.isMbr) << c.name;
        // The flag is not cleared when a run starts, so it stays TRUE even if this run never
        // reached the partition style.
        EXPECT_TRUE(info.diskStyleRead) << c.name << ": the earlier run read it";
        // Version, bitness and network come after the partition style, so a first disk that does
        // not open holds all of them back at their earlier values.
        EXPECT_EQ(c.failing > kPartitionStyle ? OS_VERSION_WIN7 : OS_VERSION_WINXP, info.osVersion) << c.name;
        EXPECT_EQ(c.failing > kPartitionStyle, info.isNative64) << c.name;
        EXPECT_EQ(c.failing > kPartitionStyle, info.isWow64) << c.name;
        EXPECT_EQ(c.failing > kPartitionStyle, info.networkOk) << c.name;
        EXPECT_EQ(c.failing > kPartitionStyle ? 1 : 0, g_probe.runs) << c.name;
    }
}

// A first run that fails before the partition style, or on it, has read
// no style: nothing may take the record's isMbr for the disk's.
TEST_F(Inspection, AFirstRunThatFailsBeforeTheDiskStyleHasReadNone) {
    for (const FailureCase& c : kFailureCases) {
        SystemEnvDetector::ReleaseInstance();
        detector = SystemEnvDetector::GetInstance();
        detector->SetNetworkProbe(&ScriptedProbe);
        MachineDescription broken = HealthyMachine();
        c.breakMachine(broken);
        Install(broken);
        EXPECT_EQ(c.failing == kNone, detector->Init()) << c.name;
        // kNone is the only step above kPartitionStyle, so the unbroken machine alone expects
        // TRUE.
        EXPECT_EQ(c.failing > kPartitionStyle, Info().diskStyleRead) << c.name;
    }
}

TEST_F(Inspection, AnUnreadableVolumeIsLeftOutAndTheRunGoesOn) {
    MachineDescription machine = HealthyMachine();
    // Placed between C: and D:, so the test shows that volumes behind the unreadable one are still
    // collected and keep their order.
    machine.wmi[L"Win32_LogicalDisk"].rows.insert(machine.wmi[L"Win32_LogicalDisk"].rows.begin() + 1,
                                                   LogicalDisk(L"L:", L"NTFS"));  // locked: no device number
    machine.wmi[L"Win32_LogicalDisk"].rows.push_back(LogicalDisk(L"G:", L"FAT32"));
    // This entry is what makes G: readable; L: gets none and is therefore left out.
    machine.volumes[L"G:"] = DiskNumber(2, 1);
    Install(machine);

    EXPECT_TRUE(detector->Init());
    const SystemEnvInfo& info = Info();
    ASSERT_EQ(3u, info.logicalDisks.size());
    EXPECT_STREQ(L"C:", info.logicalDisks[0].DeviceID);
    EXPECT_STREQ(L"D:", info.logicalDisks[1].DeviceID);
    EXPECT_STREQ(L"G:", info.logicalDisks[2].DeviceID);
    EXPECT_EQ(2u, info.logicalDisks[2].deviceNumber);
    EXPECT_TRUE(info.isMbr);
    EXPECT_EQ(OS_VERSION_WIN7, info.osVersion);
    EXPECT_TRUE(info.networkOk);
    EXPECT_FALSE(info.hostName.IsEmpty());
}

// The second run has to replace both lists. If it appended instead, each would hold four entries.
TEST_F(Inspection, ARepeatedRunListsEveryVolumeAndDiskOnce) {
    Install(HealthyMachine());
    ASSERT_TRUE(detector->Init());
    ASSERT_TRUE(detector->Init());
    EXPECT_EQ(2u, Info().logicalDisks.size());
    EXPECT_EQ(2u, Info().diskDrives.size());
}

TEST_F(Inspection, NoAdapterWithAMacAddressLeavesTheCardEmpty) {
    MachineDescription machine = HealthyMachine();
    // The null MAC address fails the filter of the adapter query, so no row is left. Init must
    // still succeed, with empty card texts.
    machine.wmi[L"Win32_NetworkAdapter"].rows.assign(1, NetworkAdapter(L"WAN Miniport", nullptr));
    machine.wmi[L"Win32_MemoryDevice"].rows.clear();  // as under Wine
    Install(machine);
    EXPECT_TRUE(detector->Init());
    EXPECT_STREQ(L"", Info().networkCard.Description);
    EXPECT_STREQ(L"", Info().networkCard.MACAddress);
    EXPECT_STREQ(L"", Info().memory.Name);
    // The total comes from the system's own memory status and not from a WMI row, so it is filled
    // even without a memory device.
    EXPECT_STRNE(L"", Info().memory.totalMB);
}

namespace {

// The answers are the script, one per run, and runs is the number of probe calls that must have
// been made when the check ends.
struct ProbeCase {
    const char* name;
    int tries;
    std::vector<int> answers;
    bool cancelBefore, cancelOnFirstRun;
    int runs;
    BOOL networkOk;
};

}  // namespace

TEST_F(Inspection, TheNetworkCheckRunsItsTriesUntilAnAnswerOrCancel) {
    // One or two replies end the check with success, as two is what the probe sends by default.
    // Zero, a negative result and an impossible 5 all lead to another try until the tries are used
    // up: {0, -1, 2} with five tries stops after run three.
    const ProbeCase cases[] = {
        {"answer at once", 5, {2}, false, false, 1, TRUE},
        {"one of two echoes came back", 5, {1}, false, false, 1, TRUE},
        {"answer in the third run", 5, {0, -1, 2}, false, false, 3, TRUE},
        {"never an answer", 3, {0}, false, false, 3, FALSE},
        {"probe failures only", 2, {-1}, false, false, 2, FALSE},
        {"more replies than the probe can send", 2, {5}, false, false, 2, FALSE},
        {"one try after the re-detect button", 1, {0}, false, false, 1, FALSE},
        {"cancelled before the check", 5, {2}, true, false, 0, FALSE},
        {"cancelled during the first run", 5, {0}, false, true, 1, FALSE},
    };
    Install(HealthyMachine());
    for (const ProbeCase& c : cases) {
        g_probe = ProbeScript();
        g_probe.answers = c.answers;
        g_probe.cancelOnFirstRun = c.cancelOnFirstRun;
        // Set in every pass because the detector is kept for all cases, and a flag raised before
        // Init is not cleared by it. Without this, a cancelled case would also stop the ones after
        // it.
        detector->SetCancel(c.cancelBefore ? 1 : 0);
        detector->SetPingTries(c.tries);
        // Init succeeds even without a network answer or after a cancel, so an unreachable network
        // is a finding and not a failing step.
        EXPECT_TRUE(detector->Init()) << c.name;
        EXPECT_EQ(c.runs, g_probe.runs) << c.name;
        EXPECT_EQ(c.networkOk, Info().networkOk) << c.name;
        EXPECT_FALSE(Info().hostName.IsEmpty()) << c.name << ": the host step runs after a cancelled check";
    }
}

TEST_F(Inspection, TheProbeIsAskedLikeThePingCommand) {
    Install(HealthyMachine());
    detector->SetProbeHost("127.0.0.1");
    ASSERT_TRUE(detector->Init());
    // Two arguments are the program name and the host, which leaves the number of requests to the
    // probe's default.
    EXPECT_EQ(2, g_probe.lastCount);
    EXPECT_EQ(CStringA("Ping.exe"), g_probe.lastProgram);
    EXPECT_EQ(CStringA("127.0.0.1"), g_probe.lastHost);

    // A null host brings back the default one. The scripted probe merely records the name, so
    // nothing is sent to it.
    detector->SetProbeHost(nullptr);
    ASSERT_TRUE(detector->Init());
    EXPECT_EQ(CStringA("www.baidu.com"), g_probe.lastHost);
}

TEST_F(Inspection, TheSingletonIsBuiltOnceAndReleasedCleanly) {
    EXPECT_EQ(detector, SystemEnvDetector::GetInstance());
    SystemEnvDetector::ReleaseInstance();
    SystemEnvDetector::ReleaseInstance();  // nothing left to release
    // The old object is gone, so the fixture's pointer has to be renewed before it is used again.
    // The new instance must start with an empty record.
    detector = SystemEnvDetector::GetInstance();
    EXPECT_EQ(0u, detector->GetEnvInfo().logicalDisks.size());
    EXPECT_EQ(0, detector->GetEnvInfo().osVersion);
    EXPECT_FALSE(detector->GetEnvInfo().networkOk);
    EXPECT_STREQ(L"", detector->GetEnvInfo().cpu.vendor);
}
