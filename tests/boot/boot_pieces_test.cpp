// The pieces of the preparation: the imaging command, reading the tool's
// answers, running it hidden, and the choice of flavour.
#include <gtest/gtest.h>

#include <windows.h>
#include <process.h>
#include <tlhelp32.h>

#include <memory>

#include "boot/bcd_output.h"
#include "system_tool.h"
#include "boot/imaging_command.h"
#include "boot/vl_reboot.h"
#include "boot/win7_reboot.h"
#include "boot/xp_reboot.h"
#include "boot_bed.h"
#include "engine_modules.h"
#include "inspect/os_version.h"
#include "inspect/table_machine_facts.h"
#include "production_modules.h"

using namespace velmarch;
using namespace boottest;

namespace {

// Walks one volume list through the accepted forms and then each kind of refusal. The disk number
// is the device number plus one and the partition is used as it stands: D: on device 1, partition
// 1 becomes 2:1, and E: on device 0, partition 3 becomes 1:3. The target is C:, so dst is 1:1 for
// both.
TEST(ImagingCommand, Forms) {
    std::vector<LogicalDiskEntry> volumes = {Volume(L"C:", 0, 1), Volume(L"D:", 1, 1), Volume(L"E:", 0, 3)};
    CString command;
    ASSERT_EQ(kImagingCommandOk, FormatImagingCommand(L"D:\\Brenvox\\Ghost\\name.GHO", volumes, command));
    EXPECT_STREQ(L"ghost.exe -noide -nousb -clone,mode=pload,src=\"2:1\\Brenvox\\Ghost\\name.GHO:1\",dst=\"1:1\" "
                 L"-fro -crcignore -sure -fx",
                 command.GetString());
    // This path calls for a longer command: a -batch switch and a second line that runs after the
    // first.
    ASSERT_EQ(kImagingCommandOk, FormatImagingCommand(L"E:\\Brenvox\\Ghost\\my image-1.GHO", volumes, command));
    EXPECT_STREQ(L"ghost.exe -noide -nousb -clone,mode=pload,src=\"1:3\\Brenvox\\Ghost\\my image-1.GHO:1\","
                 L"dst=\"1:1\" -fro -crcignore -sure -fx -batch \r\nif errorlevel 0 fixact 1 /activate:1 >nul",
                 command.GetString());
    // A later entry of the same drive replaces an earlier one.
    volumes.push_back(Volume(L"C:", 2, 4));
    ASSERT_EQ(kImagingCommandOk, FormatImagingCommand(L"D:\\a.GHO", volumes, command));
    // C: is now device 2, partition 4, hence 3:4. Find gives -1 when the text is absent.
    EXPECT_NE(-1, command.Find(L"dst=\"3:4\""));
    // Exact names: "d:" is not "D:".
    EXPECT_EQ(kVolumeNotFound, FormatImagingCommand(L"d:\\a.GHO", volumes, command));
    // The call before this one succeeded and filled the command, so a refusal has to clear it
    // rather than leave a usable command for the wrong image.
    EXPECT_TRUE(command.IsEmpty());
    EXPECT_EQ(kImagePathWithoutDrive, FormatImagingCommand(L"a.GHO", volumes, command));
    // A drive without a backslash after it names a path relative to that drive's current folder,
    // which counts as no full path.
    EXPECT_EQ(kImagePathWithoutDrive, FormatImagingCommand(L"D:a.GHO", volumes, command));
    // Four paths that have a drive but cannot go into the command: no file name, an empty folder
    // name, a control character, and a second colon, which the command itself uses to part its
    // numbers from each other and from the path.
    EXPECT_EQ(kImagePathNotCarriable, FormatImagingCommand(L"D:\\", volumes, command));
    EXPECT_EQ(kImagePathNotCarriable, FormatImagingCommand(L"D:\\a\\\\b.GHO", volumes, command));
    EXPECT_EQ(kImagePathNotCarriable, FormatImagingCommand(L"D:\\a\\b.GHO\t", volumes, command));
    EXPECT_EQ(kImagePathNotCarriable, FormatImagingCommand(L"D:\\a:b.GHO", volumes, command));
    // The image's own volume is valid here; partition 0 on the target is enough to refuse.
    std::vector<LogicalDiskEntry> noPartition = {Volume(L"C:", 0, 0), Volume(L"D:", 0, 2)};
    EXPECT_EQ(kVolumeNumbersInvalid, FormatImagingCommand(L"D:\\a.GHO", noPartition, command));
    // The image on the partition it would be laid over, under C:'s letter
    // or another one (a subst drive).
    const std::vector<LogicalDiskEntry> laidOver = {Volume(L"C:", 0, 1), Volume(L"D:", 0, 1)};
    // The letters differ but both volumes are disk 0, partition 1, so the check has to go by
    // numbers and not by names.
    EXPECT_EQ(kImageOnTargetVolume, FormatImagingCommand(L"D:\\Brenvox\\Ghost\\a.GHO", laidOver, command));
    EXPECT_TRUE(command.IsEmpty());
    EXPECT_EQ(kImageOnTargetVolume, FormatImagingCommand(L"C:\\Brenvox\\Ghost\\a.GHO", laidOver, command));
}

// The description is what identifies our entry, and the id wanted is the one in braces before it.
// "Not there" and "there, but without a usable id" are separate answers, so a caller can tell a
// clean store from one it cannot read.
TEST(BcdOutput, EarlierEntry) {
    const CString listing =
        L"Windows Boot Manager\r\n--------------------\r\nidentifier              {bootmgr}\r\n"
        L"displayorder            {current}\r\n                        {0aaaaaaa-1111-2222-3333-444444444444}\r\n\r\n"
        L"Real-mode Boot Sector\r\n---------------------\r\nidentifier              "
        L"{0aaaaaaa-1111-2222-3333-444444444444}\r\ndevice                  partition=C:\r\n"
        L"path                    \\tqldr.mbr\r\ndescription             RerOra Rorudura\r\n";
    CString id;
    EXPECT_EQ(kEarlierEntryFound, FindEarlierBootEntry(listing, L"RerOra Rorudura", id));
    EXPECT_STREQ(L"{0aaaaaaa-1111-2222-3333-444444444444}", id.GetString());
    EXPECT_EQ(kNoEarlierEntry, FindEarlierBootEntry(listing, L"Other", id));
    // The description is present in these three texts, but before it stands no brace, only a
    // closing one, or braces around something that is not an id. The last would bring a quote and
    // an ampersand into whatever uses the id.
    EXPECT_EQ(kEarlierEntryUnreadable, FindEarlierBootEntry(L"description RerOra Rorudura", L"RerOra Rorudura", id));
    EXPECT_EQ(kEarlierEntryUnreadable, FindEarlierBootEntry(L"} RerOra Rorudura", L"RerOra Rorudura", id));
    EXPECT_EQ(kEarlierEntryUnreadable,
              FindEarlierBootEntry(L"identifier {a\" & del x} RerOra Rorudura", L"RerOra Rorudura", id));

    // The id is lifted from the braces inside the tool's sentence, so the words around it do not
    // matter.
    EXPECT_TRUE(ReadCreatedEntryId(L"The entry {9d9c1f2e-0b1a-4c3d-8e7f-001122334455} was successfully created.\r\n",
                                   id));
    EXPECT_STREQ(L"{9d9c1f2e-0b1a-4c3d-8e7f-001122334455}", id.GetString());
    EXPECT_FALSE(ReadCreatedEntryId(L"The operation completed successfully.\r\n", id));
    // A closing brace ahead of the opening one encloses nothing, and neither does an empty pair.
    EXPECT_FALSE(ReadCreatedEntryId(L"} then {", id));
    EXPECT_FALSE(ReadCreatedEntryId(L"{}", id));
    // The successful read above left an id behind, so this shows that a failed read empties it.
    EXPECT_TRUE(id.IsEmpty());
}

// The timeout that a failed preparation puts back, read from the listing:
// the boot manager's "timeout" line, or in a system that names its lines
// in its own language the one line of that section with a plain number.
TEST(BcdOutput, MenuTimeout) {
    // Two sections have a timeout. The answer must be the boot manager's 30 and not the loader's
    // 7.
    const wchar_t kEnglish[] =
        L"\r\nWindows Boot Manager\r\n--------------------\r\nidentifier              {bootmgr}\r\n"
        L"locale                  en-US\r\ndefault                 {current}\r\ndisplayorder            {current}\r\n"
        L"                        {0aaaaaaa-1111-2222-3333-444444444444}\r\ntimeout                 30\r\n\r\n"
        L"Windows Boot Loader\r\n-------------------\r\nidentifier              {current}\r\n"
        L"timeout                 7\r\n";
    // No line is called "timeout" here, so the only plain number in the first section, 5, is
    // taken. The nx line also holds a plain number but belongs to the next section and must not
    // make the choice ambiguous. When editing, note that a \x escape runs on over any hex digits
    // that follow it.
    const wchar_t kChinese[] =
        L"\r\nWindows \x542f\x52a8\x7ba1\x7406\x5668\r\n--------------------\r\n"
        L"\x6807\x8bc6\x7b26                  {bootmgr}\r\n\x9ed8\x8ba4\x503c                  {current}\r\n"
        L"\x8d85\x65f6                    5\r\n\r\nWindows \x542f\x52a8\x52a0\x8f7d\x5668\r\n"
        L"-------------------\r\n\x6807\x8bc6\x7b26                  {current}\r\nnx                      2\r\n";
    struct Case {
        const wchar_t* listing;
        const wchar_t* seconds;  // null: not read
    } cases[] = {
        {kEnglish, L"30"},
        {kChinese, L"5"},
        {L"Windows Boot Manager\n----\nTimeOut\t12\n", L"12"},
        // Two plain numbers and no "timeout" line: which one is unknown.
        {L"Boot Manager\r\n----\r\nA 1\r\nB 2\r\n", nullptr},
        // Not a plain number, or more than a name and a value.
        {L"Boot Manager\r\n----\r\ntimeout 3 & del x\r\n", nullptr},
        {L"Boot Manager\r\n----\r\ntimeout -3\r\n", nullptr},
        {L"Boot Manager\r\n----\r\ntimeout 99999999999\r\n", nullptr},
        {L"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<const char*>(CW2A(c.listing, CP_UTF8)));
        // Filled beforehand so that a refused listing is seen to clear the old value as well as
        // return false.
        CString seconds = L"old";
        // The double negation turns a BOOL into a bool, so any nonzero value compares equal to
        // true.
        EXPECT_EQ(c.seconds != nullptr, !!ReadBootMenuTimeout(c.listing, seconds));
        EXPECT_STREQ(c.seconds ? c.seconds : L"", seconds.GetString());
    }
}

// Adds nothing to the bed; it only gives the tests of the runner a suite name of their own.
class HiddenCommand : public BootBed {};

TEST_F(HiddenCommand, RunsTheSystemToolByItsPath) {
    const CString program = SystemToolPath(L"bcdedit.exe");
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    EXPECT_STREQ((CString(system) + L"\\bcdedit.exe").GetString(), program.GetString());

    CString output;
    DWORD exitCode = 0;
    ASSERT_TRUE(RunHiddenCommand(program, L"\"" + program + L"\" /timeout 7", output, exitCode));
    EXPECT_EQ(0u, exitCode);
    EXPECT_STREQ(L"The operation completed successfully.\r\n", output.GetString());
    EXPECT_EQ(std::vector<std::string>{"/timeout 7"}, Calls());

    // The line names the arguments to answer, the exit code and the output. The runner still
    // returns true for exit code 42: its result says that the command ran, and the exit code says
    // how it went.
    WriteSettings("reply /enum 42 Access is denied.\r\n");
    ASSERT_TRUE(RunHiddenCommand(program, L"bcdedit /enum", output, exitCode));
    EXPECT_EQ(42u, exitCode);
    EXPECT_STREQ(L"Access is denied.\r\n", output.GetString());

    EXPECT_FALSE(RunHiddenCommand(CString(system) + L"\\no-such-tool.exe", L"no-such-tool", output, exitCode));
    // An empty program must fail even though the command line names a tool; it may not be looked
    // up from there.
    EXPECT_FALSE(RunHiddenCommand(L"", L"bcdedit /enum", output, exitCode));
}

// Carries the program and time limit into the runner thread and the result, error and output back
// out. It lives on the test's stack, and the test reads the results only once the thread has
// ended.
struct HangingRun {
    CString program;
    DWORD limit;
    BOOL result;
    DWORD error;
    CString output;
};

unsigned __stdcall RunHanging(void* parameter) {
    HangingRun* run = static_cast<HangingRun*>(parameter);
    DWORD exitCode = 0;
    run->result = RunHiddenCommand(run->program, L"bcdedit /enum", run->output, exitCode, run->limit);
    // The last error belongs to the thread that made the call, so it has to be fetched here and
    // not in the test.
    run->error = GetLastError();
    return 0;
}

// Counts by file name over the whole system, without regard to case. A failed snapshot gives -1,
// which cannot be mistaken for the 0 the tests expect.
int RunningProcessesNamed(const wchar_t* name) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    int count = 0;
    PROCESSENTRY32W entry = {};
    // Process32FirstW fails unless the size is filled in first.
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (_wcsicmp(entry.szExeFile, name) == 0) ++count;
    CloseHandle(snapshot);
    return count;
}

// A command that prints and then hangs with its output open: the time limit
// holds while its output is read, and the command is ended.
TEST_F(HiddenCommand, HangingCommandIsEndedAtItsTimeLimit) {
    WriteSettings("hang /enum Windows Boot Manager\r\n");
    // The result starts as TRUE, so the FALSE expected below must come from the run itself.
    HangingRun run = {SystemToolPath(L"bcdedit.exe"), 2000, TRUE, 0, CString()};
    HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &RunHanging, &run, 0, nullptr));
    ASSERT_TRUE(thread != nullptr);
    // The run has a limit of 2 seconds and the test waits 30, which leaves room for a slow
    // machine. Running it on a second thread lets a runner stuck in its read fail this test
    // instead of blocking the whole program.
    const DWORD waited = WaitForSingleObject(thread, 30000);
    ASSERT_EQ(WAIT_OBJECT_0, waited) << "the runner still reads the hanging command's output";
    CloseHandle(thread);
    EXPECT_FALSE(run.result);
    EXPECT_EQ(static_cast<DWORD>(ERROR_TIMEOUT), run.error);
    EXPECT_EQ(0, RunningProcessesNamed(L"bcdedit.exe")) << "the hanging command was left running";
}

// The output closes as a command exits, a moment before its process is
// signalled: such a command has ended with its own exit code, and it is not
// a time-out. The stand-in closes its output 300 ms before it ends.
TEST_F(HiddenCommand, CommandThatClosesItsOutputBeforeItEndsIsWaitedFor) {
    WriteSettings("late /enum 42 Windows Boot Manager\r\n");
    CString output;
    DWORD exitCode = 0;
    // Clears an older error, so that the failure message below shows one that belongs to this run.
    SetLastError(0);
    // The limit of 20 seconds is far above the 300 ms gap; a failure here means that the end of
    // the output was taken for the end of the time.
    ASSERT_TRUE(RunHiddenCommand(SystemToolPath(L"bcdedit.exe"), L"bcdedit /enum", output, exitCode, 20000))
        << "reported as failed, last error " << GetLastError();
    EXPECT_EQ(42u, exitCode);
    EXPECT_STREQ(L"Windows Boot Manager\r\n", output.GetString());
    EXPECT_EQ(0, RunningProcessesNamed(L"bcdedit.exe"));
}

// The stand-in's record and store are shared for reading and writing, so a
// reader or a writer beside it never makes a record vanish; a file it cannot
// use after all ends the run with a status of its own, the command undone.
TEST_F(HiddenCommand, StandInKeepsEveryRecordOrSaysItCannot) {
    const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    struct Case {
        const char* name;
        const wchar_t* file;  // in the stand-in's folder
        DWORD access, share;  // how the test holds it during the run
        DWORD exitCode;
    } cases[] = {
        {"record held by a writer beside it", L"calls.txt", FILE_APPEND_DATA, kShareAll, 0},
        {"store held by a writer beside it", L"store.txt", GENERIC_WRITE, kShareAll, 0},
        // A holder that lets no writer in: nothing can be written then.
        {"record held by a reader that shares reading only", L"calls.txt", GENERIC_READ, FILE_SHARE_READ, 97},
        {"store held alone", L"store.txt", GENERIC_READ | GENERIC_WRITE, 0, 97},
    };
    // The timeout stands first and is not 7, so a change made by the command shows at the very
    // start of the text.
    const std::string store = "timeout 30\r\ndefault {current}\r\ndisplayorder {current}\r\n"
                              "entry {current}\tosloader\tWindows 7\tpartition=C:\t\\Windows\\system32\\winload.exe\r\n";
    const CString program = SystemToolPath(L"bcdedit.exe");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp prepared the folder only once, and each case needs a fresh store and an empty
        // record. Both files must exist before the run, because the handle below opens an existing
        // file only.
        ResetStandIn();
        WriteStore(store);
        WriteBytes(standIn + L"\\calls.txt", "");
        HANDLE held = CreateFileW(standIn + L"\\" + c.file, c.access, c.share, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, held);
        CString output;
        DWORD exitCode = 0;
        const BOOL ran = RunHiddenCommand(program, L"bcdedit /timeout 7", output, exitCode);
        // Closed before any check: a failed assertion leaves the test at once, and the store held
        // alone could not be read back below.
        CloseHandle(held);
        ASSERT_TRUE(ran);
        EXPECT_EQ(c.exitCode, exitCode) << CW2A(output).operator const char*();
        if (c.exitCode == 0) {
            EXPECT_EQ(std::vector<std::string>{"/timeout 7"}, Calls()) << "the record of the run vanished";
            EXPECT_EQ(0u, Store().find("timeout 7\r\n")) << Store();
        } else {
            EXPECT_STREQ(L"bcdedit stand-in: its files cannot be read or written.\r\n", output.GetString());
            // Holds for a blocked record too, although the store itself was free: a command that
            // cannot be recorded must not take effect.
            EXPECT_EQ(store, Store()) << "the store changed although the run failed";
        }
    }
}

// Gives the reported and the true version the same numbers, so the choice of flavour does not
// depend on which of them is read.
MachineDescription Windows(DWORD major, DWORD minor, BYTE productType) {
    MachineDescription machine;
    machine.major = major;
    machine.minor = minor;
    machine.productType = productType;
    machine.trueVersionKnown = TRUE;
    machine.trueMajor = major;
    machine.trueMinor = minor;
    return machine;
}

// Lets a test pose as another Windows version. The fixture owns the facts and hands out a bare
// pointer, so TearDown must withdraw that pointer before the fixture is destroyed.
class FlavourChoice : public BootBed {
protected:
    void Install(const MachineDescription& machine) {
        facts.reset(new CTableMachineFacts(machine));
        SetMachineFacts(facts.get());
        // Without this, an id already worked out for the previous machine could decide the flavour
        // for the new one.
        ForgetOsVersionId();
    }
    void TearDown() override {
        // The instance, the modules and the facts go before the base class clears its hooks and
        // the root.
        VLReboot::ReleaseInstance();
        SetEngineModules(nullptr);
        SetMachineFacts(nullptr);
        ForgetOsVersionId();
        BootBed::TearDown();
    }
    std::unique_ptr<CTableMachineFacts> facts;
};

// The version alone does not decide: 6.1 uses the boot store as a server and as a workstation,
// while server 6.2 has id 0 and falls to the boot.ini flavour.
TEST_F(FlavourChoice, ByWindowsVersion) {
    struct Case {
        DWORD major, minor;
        BYTE productType;
        bool bootStore;
    } cases[] = {
        {5, 1, VER_NT_WORKSTATION, false},  // XP
        {5, 2, VER_NT_SERVER, false},       // Server 2003
        {6, 0, VER_NT_WORKSTATION, true},   // Vista
        {6, 1, VER_NT_SERVER, true},        // Server 2008 R2
        {6, 1, VER_NT_WORKSTATION, true},   // 7
        {10, 0, VER_NT_WORKSTATION, true},  // 10
        {6, 2, VER_NT_SERVER, false},       // Server 2012: id 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.major << "." << c.minor << " type " << int(c.productType));
        Install(Windows(c.major, c.minor, c.productType));
        // The instance is shared, so the flavour chosen for the previous case would otherwise
        // still be there and Run would not fail before Init.
        VLReboot::ReleaseInstance();
        VLReboot* reboot = VLReboot::GetInstance();
        EXPECT_FALSE(reboot->Run());  // no flavour before Init
        ASSERT_TRUE(reboot->Init());
        // Both casts are checked, so a missing flavour fails as well as a wrong one.
        EXPECT_EQ(c.bootStore, dynamic_cast<VLWin7Reboot*>(reboot->GetFlavour()) != nullptr);
        EXPECT_EQ(!c.bootStore, dynamic_cast<VLXpReboot*>(reboot->GetFlavour()) != nullptr);
    }
}

// The engine's own module table on a machine that says it is Windows XP.
TEST_F(FlavourChoice, XpMachineThroughTheEngineModules) {
    Install(Windows(5, 1, VER_NT_WORKSTATION));
    // The bed starts with no boot.ini, and this flavour fails without one.
    WriteBytes(L"C:\\boot.ini", "[boot loader]\r\ntimeout=30\r\ndefault=multi(0)\\WINDOWS\r\n[operating systems]\r\n"
                                "multi(0)\\WINDOWS=\"XP\"\r\n");
    InstallProductionModules();
    ASSERT_TRUE(EngineModules().RebootInit());
    ASSERT_TRUE(EngineModules().RebootRun());
    EXPECT_EQ("[boot loader]\r\ntimeout=3\r\ndefault=C:\\tqldr\r\n[operating systems]\r\nmulti(0)\\WINDOWS=\"XP\"\r\n"
              "C:\\tqldr=\"RerOra Rorudura\"\r\n",
              ReadBytes(L"C:\\boot.ini"));
    EXPECT_TRUE(Exists(L"C:\\tqgo.dat"));
    // The boot.ini road must not run bcdedit at all.
    EXPECT_TRUE(Calls().empty());
    EngineModules().RebootReleaseInstance();
    // Releasing the instance drops its flavour, so a run needs a new init first.
    EXPECT_FALSE(EngineModules().RebootRun());
}

TEST_F(FlavourChoice, Windows7MachineThroughTheEngineModules) {
    Install(Windows(6, 1, VER_NT_WORKSTATION));
    InstallProductionModules();
    ASSERT_TRUE(EngineModules().RebootInit());
    ASSERT_TRUE(EngineModules().RebootRun());
    // Pins the number of bcdedit runs in a full preparation on an empty store; adding or removing
    // a command there means changing it here.
    EXPECT_EQ(8u, Calls().size());
    EXPECT_TRUE(Exists(L"C:\\tqgo.dat"));
    // The boot store road must neither need a boot.ini nor create one.
    EXPECT_FALSE(Exists(L"C:\\boot.ini"));
}

}  // namespace
