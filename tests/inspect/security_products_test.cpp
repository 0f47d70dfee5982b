/*
 * Checks three antivirus detectors, first on machines described in memory and then on a real
 * registry key. ProductCases pairs each description with the answer expected from every detector,
 * and one loop installs each description and asks all three, so a detector that reacts to another
 * product's traces is caught too. Several descriptions are copies of a complete one with a single
 * fact taken away, so the order in which the table is built matters. The RealRegistry test leaves
 * the descriptions aside and writes ProgramPath under HKEY_LOCAL_MACHINE, which needs a process
 * that may write there.
 */
#include <gtest/gtest.h>

#include "described_machine.h"
#include "inspect/security_products.h"

using namespace velmarch;
using namespace inspect_test;

namespace {

// Ends in a backslash so that a service name can be appended as it is.
const wchar_t kServices[] = L"SYSTEM\\CurrentControlSet\\services\\";
const wchar_t k360Uninstall[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\360安全卫士";

// The bare subscript is the whole registration: it makes the key exist without any value, which is
// enough for a service to count as installed.
void AddService(MachineDescription& machine, const wchar_t* name) { machine.registry[CStringW(kServices) + name]; }

// The folder must end in a backslash, because the file names are appended directly.
void Add360Markers(MachineDescription& machine, const CStringW& folder) {
    machine.paths.insert(folder + L"360Safe.exe");
    machine.paths.insert(folder + L"deepscan\\zhudongfangyu.exe");
    machine.paths.insert(folder + L"EfiMon.sys");
}

class SecurityProducts : public DescribedMachineTest {};

// The text goes into every failure message, since all machines run inside one test and could not
// be told apart otherwise.
struct ProductCase {
    const char* machine;
    MachineDescription description;
    BOOL dornwell, qguan, q360;
};

std::vector<ProductCase> ProductCases() {
    std::vector<ProductCase> cases;
    cases.push_back({"nothing installed", MachineDescription(), FALSE, FALSE, FALSE});

    MachineDescription dornwell;
    dornwell.registry[L"SOFTWARE\\Dornwell\\Antivirus"][L"ProgramPath"] = L"C:\\Program Files\\Dornwell\\av.exe";
    cases.push_back({"Dornwell with its program path", dornwell, TRUE, FALSE, FALSE});

    MachineDescription dornwellKeyOnly;
    // Creates the key without ProgramPath, so the key alone must not count. The last machine uses
    // this lower-case spelling with a value and expects TRUE, as does the mixed-case one above, so
    // key names have to compare without regard to case.
    dornwellKeyOnly.registry[L"software\\Dornwell\\antivirus"];
    cases.push_back({"Dornwell key without program path", dornwellKeyOnly, FALSE, FALSE, FALSE});

    MachineDescription qq;
    // A positive answer takes three facts together: the InstallDir value, that folder among the
    // paths, and the QQPCRTP service. The next three cases copy this machine and spoil one fact
    // each.
    qq.registry[L"SOFTWARE\\Tencent\\QQPCMgr"][L"InstallDir"] = L"D:\\Tencent\\QQPCMgr";
    qq.paths.insert(L"D:\\Tencent\\QQPCMgr");
    AddService(qq, L"QQPCRTP");
    cases.push_back({"QQ PC Manager", qq, FALSE, TRUE, FALSE});

    MachineDescription qqNoService = qq;
    qqNoService.registry.erase(CStringW(kServices) + L"QQPCRTP");
    cases.push_back({"QQ folder without its service", qqNoService, FALSE, FALSE, FALSE});

    MachineDescription qqGone = qq;
    qqGone.paths.clear();
    cases.push_back({"QQ registered, folder deleted", qqGone, FALSE, FALSE, FALSE});

    MachineDescription qqEmpty = qq;
    // Folder and service are still there, so the answer hinges on the empty text alone.
    qqEmpty.registry[L"SOFTWARE\\Tencent\\QQPCMgr"][L"InstallDir"] = L"";
    cases.push_back({"QQ with an empty install folder", qqEmpty, FALSE, FALSE, FALSE});

    MachineDescription registered360;
    // Registered without a trailing backslash, while the markers are stored below the folder with
    // one, so the detector has to supply the separator.
    registered360.registry[k360Uninstall][L"InstallLocation"] = L"E:\\Apps\\360Safe";
    Add360Markers(registered360, L"E:\\Apps\\360Safe\\");
    AddService(registered360, L"360netmon");
    cases.push_back({"360 in its registered folder", registered360, FALSE, FALSE, TRUE});

    MachineDescription missingMarker = registered360;
    // Two of the three marker files remain, and that must not be enough.
    missingMarker.paths.erase(L"E:\\Apps\\360Safe\\EfiMon.sys");
    cases.push_back({"360 folder lacking a marker", missingMarker, FALSE, FALSE, FALSE});

    MachineDescription noService360 = registered360;
    noService360.registry.erase(CStringW(kServices) + L"360netmon");
    cases.push_back({"360 files without a service", noService360, FALSE, FALSE, FALSE});

    MachineDescription default360;
    // No uninstall entry exists here, so the folder has to be found by default. The service also
    // differs from the one in the first 360 case; either is accepted.
    Add360Markers(default360, L"C:\\Program Files (x86)\\360\\360Safe\\");
    AddService(default360, L"360SelfProtection");
    cases.push_back({"360 in the default 32-bit folder", default360, FALSE, FALSE, TRUE});

    MachineDescription registeredElsewhere = default360;
    // A registered folder takes precedence. All markers and a service are still present for the
    // default folder, yet the answer is FALSE because the registered one holds no markers.
    registeredElsewhere.registry[k360Uninstall][L"InstallLocation"] = L"E:\\Apps\\360Safe\\";
    cases.push_back({"360 registered elsewhere, files only in the default", registeredElsewhere, FALSE, FALSE, FALSE});

    MachineDescription everything = qq;
    everything.registry[L"software\\Dornwell\\antivirus"][L"ProgramPath"] = L"C:\\av.exe";
    // Uses the default folder without "(x86)", which the earlier default case does not cover.
    Add360Markers(everything, L"C:\\Program Files\\360\\360Safe\\");
    AddService(everything, L"360netmon");
    cases.push_back({"all three", everything, TRUE, TRUE, TRUE});
    return cases;
}

}  // namespace

TEST_F(SecurityProducts, EachMachineReportsItsProducts) {
    for (const ProductCase& c : ProductCases()) {
        Install(c.description);
        EXPECT_EQ(c.dornwell, IsDornwellAvInstalled()) << c.machine;
        EXPECT_EQ(c.qguan, IsQGuanInstalled()) << c.machine;
        EXPECT_EQ(c.q360, Is360Installed()) << c.machine;
    }
}

TEST_F(SecurityProducts, ServicesAreFoundByTheirRegistryKey) {
    MachineDescription machine;
    AddService(machine, L"QQPCRTP");
    Install(machine);
    EXPECT_TRUE(IsServiceInstalled(L"QQPCRTP"));
    EXPECT_TRUE(IsServiceInstalled(L"qqpcrtp"));
    EXPECT_FALSE(IsServiceInstalled(L"360netmon"));
    // An empty name would leave the path of the services key itself, the parent of all services,
    // so it must not be reported as a service.
    EXPECT_FALSE(IsServiceInstalled(L""));
}

// The real registry reads, on keys of the test bed's own registry.
namespace {

const wchar_t kDornwellKey[] = L"software\\Dornwell\\antivirus";

class RealRegistry : public DescribedMachineTest {
protected:
    void SetUp() override {
        UseRealMachine();
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, kDornwellKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                                                 nullptr, &m_key, nullptr));
        // Clears a value that an interrupted run may have left. The result is ignored because the
        // value is normally absent.
        RegDeleteValueW(m_key, L"ProgramPath");
    }
    void TearDown() override {
        // Only the value: other programs' tests keep settings under the
        // same maker's key.
        RegDeleteValueW(m_key, L"ProgramPath");
        RegCloseKey(m_key);
        DescribedMachineTest::TearDown();
    }
    // The size is in bytes and is stored as given, so the caller decides whether a terminating NUL
    // is included. A failed assertion here ends this helper but not the test that called it.
    void SetValue(const wchar_t* name, DWORD type, const void* data, DWORD bytes) {
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(m_key, name, 0, type, static_cast<const BYTE*>(data), bytes));
    }
    HKEY m_key = nullptr;
};

}  // namespace

TEST_F(RealRegistry, StringValuesAreReadAndOtherTypesRefused) {
    // Starts with a known text, so that a refused read can be seen to leave the output alone.
    CStringW value = L"unchanged";
    EXPECT_FALSE(MachineFacts().RegistryString(HKEY_LOCAL_MACHINE, kDornwellKey, L"ProgramPath", value));
    EXPECT_FALSE(IsDornwellAvInstalled());

    DWORD number = 1;
    SetValue(L"ProgramPath", REG_DWORD, &number, sizeof(number));
    EXPECT_FALSE(MachineFacts().RegistryString(HKEY_LOCAL_MACHINE, kDornwellKey, L"ProgramPath", value));
    EXPECT_EQ(CStringW(L"unchanged"), value);

    const wchar_t expandable[] = L"%ProgramFiles%\\Dornwell";
    SetValue(L"ProgramPath", REG_EXPAND_SZ, expandable, sizeof(expandable));
    ASSERT_TRUE(MachineFacts().RegistryString(HKEY_LOCAL_MACHINE, kDornwellKey, L"ProgramPath", value));
    EXPECT_EQ(CStringW(expandable), value);  // not expanded

    // Stored without its terminating NUL.
    const wchar_t bare[] = {L'C', L':', L'\\', L'a', L'v'};
    // Five characters of two bytes each are stored as 10 bytes, so the reader has to end the text
    // itself to return exactly "C:\av".
    SetValue(L"ProgramPath", REG_SZ, bare, sizeof(bare));
    ASSERT_TRUE(MachineFacts().RegistryString(HKEY_LOCAL_MACHINE, kDornwellKey, L"ProgramPath", value));
    EXPECT_EQ(CStringW(L"C:\\av"), value);
    EXPECT_TRUE(IsDornwellAvInstalled());

    EXPECT_TRUE(MachineFacts().RegistryKeyExists(HKEY_LOCAL_MACHINE, kDornwellKey));
    EXPECT_FALSE(MachineFacts().RegistryKeyExists(HKEY_LOCAL_MACHINE, L"software\\Dornwell\\nothing"));
}
