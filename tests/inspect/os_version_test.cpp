/*
 * Tests how version facts become an OsVersionId, at three levels. A table feeds facts straight to
 * the mapping; described machines exercise GetOsVersionId with its lookup of the true version and
 * its remembered answer; and child processes ask the real system under Wine. The last level needs
 * a fresh process per version, since Wine applies the setting only to processes started later, and
 * parent and child share nothing but an environment variable and a small text file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "described_machine.h"
#include "inspect/os_version.h"
#include "testbed.h"

using namespace velmarch;

namespace {

// The facts are listed as query success, platform, major, minor, build, product type, then true
// major and true minor, where 0, 0 means that the true version is not known.
struct VersionCase {
    const char* system;
    OsVersionFacts facts;
    OsVersionId expected;
};

const BYTE kWorkstation = VER_NT_WORKSTATION;
const BYTE kServer = VER_NT_SERVER;
const BYTE kDomainController = VER_NT_DOMAIN_CONTROLLER;
const DWORD k9x = VER_PLATFORM_WIN32_WINDOWS;
const DWORD kNt = VER_PLATFORM_WIN32_NT;

// The product type separates Vista from Server 2008 at 6.0 and Windows 7 from it at 6.1, with a
// domain controller counting as a server, but at 5.2 both kinds share one id. A workstation
// reporting 6.2 is decided by its true version: 6.3 gives Windows 8.1, 6.4 and 10.0 give Windows
// 10, and 0.0 or 11.0 fall back to Windows 8. Servers from 6.2 on have no id.
const VersionCase kVersionCases[] = {
    {"query failed", {FALSE, kNt, 6, 1, 7601, kWorkstation, 0, 0}, OS_VERSION_UNKNOWN},
    {"Windows 95", {TRUE, k9x, 4, 0, 0x040003B6, 0, 0, 0}, OS_VERSION_WIN9X},
    {"Windows 98", {TRUE, k9x, 4, 10, 0x040A07CE, 0, 0, 0}, OS_VERSION_WIN9X},
    {"Windows Me", {TRUE, k9x, 4, 90, 0x045A0BB8, 0, 0, 0}, OS_VERSION_WINME},
    {"Win32s platform", {TRUE, VER_PLATFORM_WIN32s, 3, 10, 0, 0, 0, 0}, OS_VERSION_UNKNOWN},
    {"NT 3.51", {TRUE, kNt, 3, 51, 1057, kWorkstation, 0, 0}, OS_VERSION_NT4},
    {"NT 4.0", {TRUE, kNt, 4, 0, 1381, kWorkstation, 0, 0}, OS_VERSION_NT4},
    {"Windows 2000", {TRUE, kNt, 5, 0, 2195, kWorkstation, 0, 0}, OS_VERSION_WIN2000},
    {"Windows XP", {TRUE, kNt, 5, 1, 2600, kWorkstation, 0, 0}, OS_VERSION_WINXP},
    {"XP x64", {TRUE, kNt, 5, 2, 3790, kWorkstation, 0, 0}, OS_VERSION_WIN2003},
    {"Server 2003", {TRUE, kNt, 5, 2, 3790, kServer, 0, 0}, OS_VERSION_WIN2003},
    {"5.3 does not exist", {TRUE, kNt, 5, 3, 0, kWorkstation, 0, 0}, OS_VERSION_UNKNOWN},
    {"Vista", {TRUE, kNt, 6, 0, 6002, kWorkstation, 0, 0}, OS_VERSION_VISTA},
    {"Server 2008", {TRUE, kNt, 6, 0, 6002, kServer, 0, 0}, OS_VERSION_SERVER2008},
    {"Windows 7", {TRUE, kNt, 6, 1, 7601, kWorkstation, 0, 0}, OS_VERSION_WIN7},
    {"Server 2008 R2", {TRUE, kNt, 6, 1, 7601, kServer, 0, 0}, OS_VERSION_SERVER2008},
    {"2008 R2 domain controller", {TRUE, kNt, 6, 1, 7601, kDomainController, 0, 0}, OS_VERSION_SERVER2008},
    {"Windows 8", {TRUE, kNt, 6, 2, 9200, kWorkstation, 6, 2}, OS_VERSION_WIN8},
    {"Windows 8.1 without manifest", {TRUE, kNt, 6, 2, 9200, kWorkstation, 6, 3}, OS_VERSION_WIN81},
    {"Windows 10 answering 6.2 without manifest", {TRUE, kNt, 6, 2, 9200, kWorkstation, 10, 0}, OS_VERSION_WIN10},
    {"Windows 10 technical preview 6.4", {TRUE, kNt, 6, 2, 9200, kWorkstation, 6, 4}, OS_VERSION_WIN10},
    {"Windows 10 with manifest", {TRUE, kNt, 10, 0, 19045, kWorkstation, 10, 0}, OS_VERSION_WIN10},
    {"true version unreadable", {TRUE, kNt, 6, 2, 9200, kWorkstation, 0, 0}, OS_VERSION_WIN8},
    {"a later, unknown version", {TRUE, kNt, 6, 2, 9200, kWorkstation, 11, 0}, OS_VERSION_WIN8},
    {"Server 2012", {TRUE, kNt, 6, 2, 9200, kServer, 6, 2}, OS_VERSION_UNKNOWN},
    {"Server 2016 with manifest", {TRUE, kNt, 10, 0, 14393, kServer, 10, 0}, OS_VERSION_UNKNOWN},
};

}  // namespace

TEST(OsVersionTable, EachSystemGetsItsId) {
    for (const VersionCase& c : kVersionCases) EXPECT_EQ(c.expected, OsVersionIdFromFacts(c.facts)) << c.system;
}

TEST(OsVersionTable, OnlyWorkstationsFrom62OnAskForTheTrueVersion) {
    // Windows answers 6.2 to a program whose manifest does not name a later system, so from there
    // on the reported number is not enough. Older versions, servers and a failed query are settled
    // without the extra lookup.
    EXPECT_TRUE(OsVersionNeedsTrueVersion({TRUE, kNt, 6, 2, 9200, kWorkstation, 0, 0}));
    EXPECT_TRUE(OsVersionNeedsTrueVersion({TRUE, kNt, 10, 0, 19045, kWorkstation, 0, 0}));
    EXPECT_FALSE(OsVersionNeedsTrueVersion({TRUE, kNt, 6, 1, 7601, kWorkstation, 0, 0}));
    EXPECT_FALSE(OsVersionNeedsTrueVersion({TRUE, kNt, 6, 2, 9200, kServer, 0, 0}));
    EXPECT_FALSE(OsVersionNeedsTrueVersion({FALSE, kNt, 6, 2, 9200, kWorkstation, 0, 0}));
}

// Install and TearDown of the base drop the remembered id, without which the first test here would
// decide the answer of the others.
class OsVersionOfMachine : public inspect_test::DescribedMachineTest {};

TEST_F(OsVersionOfMachine, Windows10WithoutManifestReadsTheTrueVersion) {
    MachineDescription machine;
    machine.major = 6;
    machine.minor = 2;
    machine.build = 9200;
    machine.trueMajor = 10;
    machine.trueMinor = 0;
    Install(machine);
    EXPECT_EQ(OS_VERSION_WIN10, GetOsVersionId());
}

TEST_F(OsVersionOfMachine, UnreadableTrueVersionCountsAsWindows8) {
    MachineDescription machine;
    machine.major = 6;
    machine.minor = 2;
    // The lookup of the true version fails, which leaves only the reported 6.2 to go by.
    machine.trueVersionKnown = FALSE;
    Install(machine);
    EXPECT_EQ(OS_VERSION_WIN8, GetOsVersionId());
}

TEST_F(OsVersionOfMachine, AKnownAnswerIsKeptAndAnUnknownOneIsAskedAgain) {
    MachineDescription machine;
    machine.versionReported = FALSE;
    velmarch::CTableMachineFacts& facts = Install(machine);
    EXPECT_EQ(OS_VERSION_UNKNOWN, GetOsVersionId());

    // Changes the installed description in place. A second Install would forget the remembered id
    // and so hide whether the unknown answer had been kept.
    facts.Machine().versionReported = TRUE;
    facts.Machine().major = 5;
    facts.Machine().minor = 1;
    EXPECT_EQ(OS_VERSION_WINXP, GetOsVersionId());

    // The machine now says 6.1, which would be Windows 7 if it were asked again.
    facts.Machine().major = 6;  // the system cannot change under a running program
    EXPECT_EQ(OS_VERSION_WINXP, GetOsVersionId());
}

// Wine reports the Windows version set for an executable's name in
// HKCU\Software\Wine\AppDefaults\<name>\Version from the next process on.
// The parent copies this test program under a name of its own per version,
// sets the version for that name and runs the copy's child test below.
namespace {

// RunChild sets the same name as a wide literal, so the two must change together. The variable
// carries the output path and also tells a child from an ordinary run.
const char kChildOutput[] = "BRENVOX_OS_VERSION_OUT";

CStringW OwnPath() {
    CStringW path;
    // The returned length leaves out the terminator, just what ReleaseBuffer expects; on failure
    // it is 0 and the path comes out empty.
    DWORD length = GetModuleFileNameW(nullptr, path.GetBuffer(MAX_PATH), MAX_PATH);
    path.ReleaseBuffer(static_cast<int>(length));
    // Wine names a program that lies outside every drive "unix\<host path>";
    // it opens under the long-path form of that name.
    if (path.Left(5).CompareNoCase(L"unix\\") == 0) path = L"\\\\?\\" + path;
    return path;
}

// Creates the key for this executable name if needed; false when either the key or the value
// cannot be written.
bool SetWineVersion(const CStringW& exeName, const wchar_t* version) {
    CStringW key = L"Software\\Wine\\AppDefaults\\" + exeName;
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr) !=
        ERROR_SUCCESS)
        return false;
    // The size is in bytes and includes the terminator: "winxp" takes (5 + 1) * 2 = 12.
    LONG status = RegSetValueExW(handle, L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version),
                                 static_cast<DWORD>((wcslen(version) + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
    return status == ERROR_SUCCESS;
}

void ForgetWineVersion(const CStringW& exeName) {
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Wine\\AppDefaults\\" + exeName);
}

// Runs the copy's child test; its answer, or -1.
int RunChild(const CStringW& exe, const CStringW& output) {
    // The child inherits the parent's environment, so the variable is set before the start. It is
    // removed right after, or the parent's own run of the child test would no longer skip.
    SetEnvironmentVariableW(L"BRENVOX_OS_VERSION_OUT", output);
    CStringW command = L"\"" + exe + L"\" --gtest_filter=OsVersionUnderWine.ChildReportsItsVersionId";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into the command line, so it gets the string's own writable buffer.
    BOOL started = CreateProcessW(exe, command.GetBuffer(0), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                  &process);
    SetEnvironmentVariableW(L"BRENVOX_OS_VERSION_OUT", nullptr);
    if (!started) return -1;
    // The answer file is complete only once the child has ended.
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CStringA answer = testbed::ReadFileBytes(output);
    // An empty answer becomes -1, since the 0 that atoi would return could pass for an id.
    return answer.IsEmpty() ? -1 : atoi(answer);
}

}  // namespace

TEST(OsVersionUnderWine, ChildReportsItsVersionId) {
    const char* output = getenv(kChildOutput);
    // In an ordinary run of the whole program nobody waits for an answer, so there is nothing to
    // do.
    if (!output) GTEST_SKIP() << "the child half of PrefixVersionSettingGivesTheId";
    // The child must ask the real system, with no described machine and no remembered id in the
    // way.
    SetMachineFacts(nullptr);
    ForgetOsVersionId();
    char answer[16];
    // Sixteen bytes hold any int: at most 11 characters and the terminator, which is not written
    // to the file.
    int length = snprintf(answer, sizeof(answer), "%d", static_cast<int>(GetOsVersionId()));
    ASSERT_TRUE(testbed::WriteFileBytes(ATL::ToWide(output, CP_ACP), answer, length));
}

TEST(OsVersionUnderWine, PrefixVersionSettingGivesTheId) {
    // No setting: the prefix's own version, Windows 7. (Wine 8 answers the
    // explicit "win7" with a server product type, so it is not asked here.)
    struct { const wchar_t* version; OsVersionId expected; } cases[] = {
        {L"winxp", OS_VERSION_WINXP}, {L"winxp64", OS_VERSION_WIN2003}, {L"vista", OS_VERSION_VISTA},
        {L"win2008", OS_VERSION_SERVER2008}, {nullptr, OS_VERSION_WIN7}, {L"win81", OS_VERSION_WIN81},
        {L"win10", OS_VERSION_WIN10}};
    CStringW folder = testbed::FreshFolder(L"inspect-os-version");
    ASSERT_FALSE(folder.IsEmpty());
    for (const auto& c : cases) {
        CStringW name = c.version ? c.version : L"default";
        // Wine looks the setting up by executable name, so each version gets a name of its own,
        // such as osversion_winxp.exe, and the parent's own name is never touched.
        CStringW exeName = L"osversion_" + name + L".exe";
        CStringW exe = folder + L"\\" + exeName;
        ASSERT_TRUE(CopyFileW(OwnPath(), exe, FALSE)) << GetLastError();
        if (c.version) {
            ASSERT_TRUE(SetWineVersion(exeName, c.version));
        }
        int id = RunChild(exe, folder + L"\\" + name + L".txt");
        // Removed before the check, so the registry is clean whatever the child answered; the
        // expectation below does not stop the loop, and the remaining versions still run.
        if (c.version) ForgetWineVersion(exeName);
        EXPECT_EQ(c.expected, id) << ATL::ToNarrow(name, CP_ACP).GetString();
    }
}
