// The configuration step as the engine runs it: resources released into the
// working folder, the download engine archive unpacked, the local
// configuration read, the catalogue downloaded from the project's test
// server, decrypted and read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "../http/http_peers.h"
#include "config/embedded_resources.h"
#include "config/vl_config.h"
#include "config_test_support.h"
#include "path_provider.h"
#include "system/member_thread.h"

using namespace config_test;
using velmarch::VLConfig;

namespace {

// The program's own resources, with some replaced, emptied or taken away.
class TestResources : public IEmbeddedResources {
public:
    // An entry in the map hides the program's own resource, even an empty one: an empty entry
    // gives FALSE, which is how a missing resource is played. Only a type and id with no entry are
    // read from the module.
    BOOL Read(const wchar_t* type, UINT id, std::vector<BYTE>& bytes) override {
        const std::map<Key, std::vector<BYTE>>::const_iterator replaced = m_replaced.find(Key(type, id));
        if (replaced == m_replaced.end()) return ReadModuleResource(nullptr, type, id, bytes);
        bytes = replaced->second;
        return !bytes.empty();
    }
    void Replace(const wchar_t* type, UINT id, const std::vector<BYTE>& bytes) { m_replaced[Key(type, id)] = bytes; }
    // The entry is emptied, not erased. An erased one would let Read fall through to the module
    // and find the real resource again.
    void Remove(const wchar_t* type, UINT id) { m_replaced[Key(type, id)].clear(); }

private:
    // The type is held as a string, so two pointers to the same text, such as literals in
    // different tests, find the same entry.
    typedef std::pair<CStringW, UINT> Key;
    std::map<Key, std::vector<BYTE>> m_replaced;
};

std::vector<BYTE> OwnResource(const wchar_t* type, UINT id) {
    // Read straight from the module, beside the step's own reading.
    HRSRC info = FindResourceW(nullptr, MAKEINTRESOURCEW(id), type);
    // A missing resource gives an empty vector, so a test that compares with this result also has
    // to make sure it is not empty.
    if (!info) return std::vector<BYTE>();
    const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, info)));
    return std::vector<BYTE>(data, data + SizeofResource(nullptr, info));
}

// Builds the local configuration's file form: four plain tag bytes, then the text with each byte
// XORed with one key. XOR undoes itself, so the same key reads it back: with a key of 0x20, '['
// (0x5B) would be stored as 0x7B, and 0x7B ^ 0x20 is 0x5B again. The result is four bytes longer
// than the text.
std::vector<BYTE> Scrambled(const std::string& text) {
    const BYTE key = FixtureScrambleByte();
    std::vector<BYTE> bytes = {'.', 't', 'm', 'p'};
    for (char c : text) bytes.push_back(static_cast<BYTE>(c) ^ key);
    return bytes;
}

class ConfigStep : public ::testing::Test {
protected:
    // The order matters: TMP and TEMP must name the new folder before the path provider is built
    // again, and the provider must exist before its paths are read.
    void SetUp() override {
        const char* port = getenv("BRENVOX_HTTP_PORT");
        ASSERT_TRUE(port && *port) << "the test services are not running (BRENVOX_HTTP_PORT)";
        m_port = port;
        // Each test has a temporary folder, and so a working folder, of its
        // own: tests run side by side.
        const CStringW name(::testing::UnitTest::GetInstance()->current_test_info()->name());
        m_scratch = Scratch(name);
        const CStringW temp = m_scratch + L"\\temp";
        ASSERT_TRUE(CreateDirectoryW(temp, nullptr));
        SetEnvironmentVariableW(L"TMP", temp);
        SetEnvironmentVariableW(L"TEMP", temp);
        // An instance left from before the change of TEMP could still hold the old paths, so it is
        // dropped and the next line builds a new one.
        VLPathProvider::ReleaseInstance();
        m_work = VLPathProvider::GetInstance()->GetPath(PATH_WORK);
        // Find returns a position, so 0 means that the working folder's path begins with this
        // test's folder; -1 would mean it lies elsewhere, and the tests would then share files.
        ASSERT_EQ(0, m_work.Find(temp)) << CW2A(m_work).operator const char*();
        m_xlDownload = VLPathProvider::GetInstance()->GetPath(PATH_XL_DOWNLOAD);
        m_xlModule = VLPathProvider::GetInstance()->GetPath(PATH_XL_MODULE);
        // The step gets a pointer to a member of this fixture. TearDown has to take it back before
        // the fixture is destroyed.
        SetEmbeddedResources(&m_resources);
    }

    void TearDown() override {
        // Released first, because releasing the configuration deletes its working files; the
        // resources and the path provider go only after that.
        VLConfig::ReleaseInstance();
        SetEmbeddedResources(nullptr);
        VLPathProvider::ReleaseInstance();
    }

    // The address is a template: %I64d stays in it as text, the printf form of a 64-bit number,
    // and is not filled in here. The path is given without a leading slash.
    std::string ServerUrl(const char* path) const {
        return std::string("http://127.0.0.1:") + m_port + "/" + path + "?t=%I64d";
    }
    // The local configuration names this server path.
    void UseServerConfig(const char* path) {
        // Takes effect at the next Init, so a test can point one configuration at another server
        // path between two runs. It changes m_resources only; a test that registers resources of
        // its own has to replace the entry there.
        m_resources.Replace(L"INI", 108, Scrambled("[svrConfig]\r\nurl=" + ServerUrl(path) + "\r\n"));
    }
    // Runs the step on the calling thread and returns its code. It also checks for every caller
    // that Init's result and the code agree: TRUE with 0, FALSE with anything else.
    int RunInit() {
        VLConfig* config = VLConfig::GetInstance();
        const BOOL succeeded = config->Init();
        EXPECT_EQ(succeeded != FALSE, config->GetInitCode() == 0);
        return config->GetInitCode();
    }
    CStringW Work(const wchar_t* name) const { return m_work + L"\\" + name; }

    TestResources m_resources;
    std::string m_port;
    CStringW m_scratch, m_work, m_xlDownload, m_xlModule;
};

}  // namespace

TEST_F(ConfigStep, ReleasesItsFilesAndReadsTheCatalogueFromTheServer) {
    UseServerConfig("config/full.dat");
    ASSERT_EQ(0, RunInit());
    VLConfig* config = VLConfig::GetInstance();

    // The boot files are the program's own resources, byte for byte.
    EXPECT_EQ(Work(L"tqldr"), config->GetLoaderFilePath());
    EXPECT_EQ(Work(L"tqldr.mbr"), config->GetMbrLoaderFilePath());
    EXPECT_EQ(Work(L"tqdos.ima"), config->GetFloppyImageFilePath());
    EXPECT_EQ(OwnResource(L"BAT", 105), ReadBytes(Work(L"tqldr")));
    EXPECT_EQ(OwnResource(L"MBR", 102), ReadBytes(Work(L"tqldr.mbr")));
    EXPECT_EQ(OwnResource(L"IMA", 104), ReadBytes(Work(L"tqdos.ima")));
    // Two empty byte arrays are equal as well, so the comparisons above prove something only if
    // the resource has content.
    EXPECT_FALSE(OwnResource(L"BAT", 105).empty());
    const std::vector<BYTE> record = ReadBytes(Work(L"tqldr.mbr"));
    // A boot record is one 512-byte sector that ends in the signature 55 AA. The size is asserted
    // first because the next lines index up to 511.
    ASSERT_EQ(512u, record.size());
    EXPECT_EQ(0x55, record[510]);
    EXPECT_EQ(0xAA, record[511]);
    // The size of a 1.44 MB floppy: 80 tracks * 2 sides * 18 sectors * 512 bytes = 1474560.
    EXPECT_EQ(1474560u, ReadBytes(Work(L"tqdos.ima")).size());
    EXPECT_TRUE(FileExists(Work(L"localConfig.dat")));

    // The program's download engine archive is unpacked, its library copied.
    EXPECT_TRUE(FileExists(m_xlDownload + L"\\xldl.dll"));
    EXPECT_EQ(ReadBytes(m_xlDownload + L"\\xldl.dll"), ReadBytes(m_xlModule + L"\\xldl.dll"));

    // The catalogue as the server has it.
    EXPECT_EQ(FixtureBytes(L"catalogue\\full.dat"), ReadBytes(Work(L"BXConfig.dat")));
    ASSERT_EQ(2u, config->GetSystemList().size());
    EXPECT_EQ(101, config->GetSystemList()[0].id);
    EXPECT_EQ(CString(L"Windows 7 旗舰版 64位"), config->GetSystemList()[0].title);
    // This is 2^32, one more than 32 bits can hold. A size cut to 32 bits on its way from the
    // catalogue would arrive as 0.
    EXPECT_EQ(4294967296LL, config->GetSystemList()[0].size);
    EXPECT_EQ(102, config->GetSystemList()[1].id);
    ASSERT_EQ(2u, config->GetSoftList().size());
    EXPECT_EQ(CString(L"浏览器"), config->GetSoftList()[0].title);
    EXPECT_EQ(CString(L"http://127.0.0.1:1/report/stats"), config->GetReportUrl());
    // The default is 1, as the next test shows, so a 0 proves that the value came from the
    // catalogue.
    EXPECT_EQ(0, config->GetControlOpen());
    // The template is kept as it was read, with %I64d still in it, not as the address that was
    // finally requested.
    EXPECT_EQ(CString(ATL::ToWide(ServerUrl("config/full.dat").c_str(), CP_ACP)), config->GetSvrConfigUrlTemplate());
    EXPECT_EQ(CString(L"2.0.7"), config->GetVersion());
}

TEST_F(ConfigStep, CatalogueWithoutOptionalPartsKeepsTheDefaults) {
    UseServerConfig("config/systems_only.dat");
    ASSERT_EQ(0, RunInit());
    VLConfig* config = VLConfig::GetInstance();
    EXPECT_EQ(1u, config->GetSystemList().size());
    EXPECT_TRUE(config->GetSoftList().empty());
    EXPECT_TRUE(config->GetReportUrl().IsEmpty());
    EXPECT_EQ(1, config->GetControlOpen());
}

TEST_F(ConfigStep, TextEndingAtANulIsReadUpToIt) {
    UseServerConfig("config/nul_middle.dat");
    ASSERT_EQ(0, RunInit());
    ASSERT_EQ(1u, VLConfig::GetInstance()->GetSystemList().size());
    EXPECT_EQ(5, VLConfig::GetInstance()->GetSystemList()[0].id);
}

// The lists the windows show hold no entry a click could not reach by its id.
TEST_F(ConfigStep, CatalogueEntriesWithARepeatedOrMissingIdAreLeftOut) {
    UseServerConfig("config/duplicate_ids.dat");
    ASSERT_EQ(0, RunInit());
    VLConfig* config = VLConfig::GetInstance();
    std::vector<int> systems, softs;
    for (const auto& system : config->GetSystemList()) systems.push_back(system.id);
    for (const auto& soft : config->GetSoftList()) softs.push_back(soft.id);
    // The smallest int is a valid id. It is written as a subtraction because 2147483648 does not
    // fit an int, so negating that literal would not give an int constant. The comparison also
    // fixes the order of the entries.
    EXPECT_EQ((std::vector<int>{5, 6, -2147483647 - 1}), systems);
    EXPECT_EQ((std::vector<int>{7, 8}), softs);
    // The comparisons above only record a failure and go on, so an empty list has to stop the test
    // before it is indexed.
    ASSERT_FALSE(config->GetSystemList().empty());
    EXPECT_EQ(CString(L"XP"), config->GetSystemList()[0].tinyTitle);
}

TEST_F(ConfigStep, ReDetectionReplacesTheCatalogueInsteadOfAddingToIt) {
    UseServerConfig("config/full.dat");
    ASSERT_EQ(0, RunInit());
    // The configuration is not released between the runs, so the second one meets filled lists;
    // adding to them would give four entries.
    ASSERT_EQ(0, RunInit());
    EXPECT_EQ(2u, VLConfig::GetInstance()->GetSystemList().size());
    EXPECT_EQ(2u, VLConfig::GetInstance()->GetSoftList().size());

    // A run that fails keeps what the last good run read.
    UseServerConfig("config/not_xml.dat");
    // The failed run must neither clear the lists nor put the control value back to its default of
    // 1.
    EXPECT_EQ(10, RunInit());
    EXPECT_EQ(2u, VLConfig::GetInstance()->GetSystemList().size());
    EXPECT_EQ(0, VLConfig::GetInstance()->GetControlOpen());
}

TEST_F(ConfigStep, BadServerConfigurationsEndInTheirCodes) {
    // A path is a chain of server faults in front of the real file. 8388608 is 8 MiB: the first of
    // the 93 cases announces one byte more, and the other two add 8 MiB of filler to the
    // catalogue's own bytes, so all three pass that size.
    const struct {
        const char* path;
        int code;
    } cases[] = {
        {"config/no_such_file.dat", 91},              // 404
        {"fault/status/500/config/full.dat", 91},     // the body request fails
        {"fault/xlength/0/config/full.dat", 89},      // no length announced
        // Larger than any catalogue: announced by the length query, by the
        // body's own length, or sent without any length.
        {"fault/headlength/8388609/config/full.dat", 93},
        {"fault/pad/8388608/config/full.dat", 93},
        {"fault/nolength/0/fault/pad/8388608/config/full.dat", 93},
        {"config/empty.dat", 9},
        {"config/first_zero.dat", 9},
        {"config/wrong_key.dat", 10},
        {"config/truncated.dat", 10},
        {"config/flipped.dat", 10},
        {"config/not_xml.dat", 10},
        {"config/empty_systems.dat", 10},
        {"config/no_systems.dat", 10},
        {"config/no_system_element.dat", 10},
        {"config/wrong_root.dat", 10},
        {"config/no_usable_ids.dat", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        UseServerConfig(c.path);
        EXPECT_EQ(c.code, RunInit());
        EXPECT_TRUE(VLConfig::GetInstance()->GetSystemList().empty());
        EXPECT_EQ(1, VLConfig::GetInstance()->GetControlOpen());
        // The boot files were released all the same.
        EXPECT_TRUE(FileExists(Work(L"tqldr")));
        // Gives the next case a new configuration with default values. It also deletes the
        // released files, so the check for the loader file cannot be met by the one from the case
        // before.
        VLConfig::ReleaseInstance();
    }
}

TEST_F(ConfigStep, UnreachableServerEndsInTheLengthRequestCode) {
    m_resources.Replace(L"INI", 108, Scrambled("[svrConfig]\r\nurl=http://127.0.0.1:1/BXConfig.dat?t=%I64d\r\n"));
    // A connection that cannot be made gives 88, while a server that answers with 404 gives 91 in
    // the table above.
    EXPECT_EQ(88, RunInit());
    EXPECT_FALSE(FileExists(Work(L"BXConfig.dat")));
}

TEST_F(ConfigStep, LocalConfigurationsEndInTheirCodes) {
    // The code shows how far the step came: 17 while releasing the file, 9 or 7 while reading it,
    // 88 once an address was read and asked for its length. An unusable catalogue can give 9 too,
    // so urlRead confirms where the address was really taken.
    const struct {
        const wchar_t* fixture;
        int code;
        bool urlRead;
    } cases[] = {
        // These get as far as the download, which port 1 refuses.
        {L"valid.dat", 88, true},
        {L"other_case.dat", 88, true},
        {L"no_line_end.dat", 88, true},
        {L"leading_text.dat", 88, true},
        {L"nul_inside.dat", 88, true},
        {L"no_section.dat", 7, false},
        {L"empty_url.dat", 7, false},
        {L"no_url_key.dat", 7, false},
        {L"not_ini.dat", 7, false},
        {L"bad_line.dat", 7, false},
        {L"string_conversion.dat", 7, false},
        {L"two_times.dat", 7, false},
        {L"unscrambled.dat", 7, false},
        {L"tag_only.dat", 9, false},
        {L"short_file.dat", 9, false},
        {L"wrong_tag.dat", 9, false},
        {L"empty_file.dat", 17, false},  // an empty resource is not released
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CW2A(c.fixture).operator const char*());
        // The fixture goes in byte for byte, tag and scrambling included, so a file can be wrong
        // in ways that Scrambled could not produce.
        m_resources.Replace(L"INI", 108, FixtureBytes(CStringW(L"local\\") + c.fixture));
        EXPECT_EQ(c.code, RunInit());
        if (c.urlRead) {
            EXPECT_EQ(CString(L"http://127.0.0.1:1/BXConfig.dat?t=%I64d"),
                      VLConfig::GetInstance()->GetSvrConfigUrlTemplate());
        }
        // Without this, an address read in one case could still be there to satisfy the check in
        // the next.
        VLConfig::ReleaseInstance();
    }
}

// The rows follow the order of the step: loader, boot record, floppy image, local configuration,
// engine archive, then the catalogue's download. In the INI row the file checked is the missing
// resource's own.
TEST_F(ConfigStep, MissingResourcesEndTheStepBeforeLaterFiles) {
    const struct {
        const wchar_t* type;
        UINT id;
        int code;
        const wchar_t* notReleased;  // a file released after the missing one
    } cases[] = {
        {L"BAT", 105, 17, L"tqldr.mbr"},
        {L"MBR", 102, 17, L"tqdos.ima"},
        {L"IMA", 104, 17, L"localConfig.dat"},
        {L"INI", 108, 17, L"localConfig.dat"},
        {L"XLRAR", 110, 18, L"BXConfig.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CW2A(c.type).operator const char*());
        // New resources for each case, so that what one case removed is present again in the next.
        TestResources resources;
        SetEmbeddedResources(&resources);
        resources.Replace(L"INI", 108, Scrambled("[svrConfig]\r\nurl=" + ServerUrl("config/full.dat") + "\r\n"));
        // Must come after the Replace: both write the same entry in the INI row, and the other
        // order would bring the resource back.
        resources.Remove(c.type, c.id);
        DeleteFileW(Work(c.notReleased));
        EXPECT_EQ(c.code, RunInit());
        EXPECT_FALSE(FileExists(Work(c.notReleased)));
        EXPECT_TRUE(VLConfig::GetInstance()->GetSystemList().empty());
        VLConfig::ReleaseInstance();
    }
    // The resources of the last case no longer exist, so the registered pointer goes back to the
    // fixture's own.
    SetEmbeddedResources(&m_resources);
}

TEST_F(ConfigStep, ReleasedFileThatCannotBeCreatedEndsInItsCode) {
    // A folder where the loader file belongs.
    ASSERT_TRUE(CreateDirectoryW(Work(L"tqldr"), nullptr));
    UseServerConfig("config/full.dat");
    EXPECT_EQ(21, RunInit());
    EXPECT_FALSE(FileExists(Work(L"tqldr.mbr")));
}

TEST_F(ConfigStep, EngineArchiveIsUnpackedIntoTheEngineFolder) {
    m_resources.Replace(L"XLRAR", 110, FixtureBytes(L"archives\\bcj2.7z"));
    UseServerConfig("config/full.dat");
    ASSERT_EQ(0, RunInit());
    CStringA difference;
    EXPECT_TRUE(SameFiles(Fixture(L"expected\\bcj2"), m_xlDownload, difference)) << difference.GetString();
    EXPECT_EQ(FixtureBytes(L"expected\\bcj2\\xldl.dll"), ReadBytes(m_xlModule + L"\\xldl.dll"));
}

TEST_F(ConfigStep, DamagedEngineArchiveLeavesTheEngineOutButNotTheConfiguration) {
    m_resources.Replace(L"XLRAR", 110, FixtureBytes(L"archives\\damaged_solid.7z"));
    UseServerConfig("config/full.dat");
    // A library already in the module folder would make the check below fail without saying
    // anything about this run.
    DeleteFileW(m_xlModule + L"\\xldl.dll");
    // A damaged archive does not fail the step, while a missing one ends it with code 18.
    ASSERT_EQ(0, RunInit());
    EXPECT_FALSE(FileExists(m_xlDownload + L"\\xldl.dll"));
    EXPECT_FALSE(FileExists(m_xlModule + L"\\xldl.dll"));
    EXPECT_EQ(2u, VLConfig::GetInstance()->GetSystemList().size());
}

TEST_F(ConfigStep, ReleaseDeletesTheFiveWorkingFilesOnly) {
    UseServerConfig("config/full.dat");
    ASSERT_EQ(0, RunInit());
    // A file the configuration did not make, to show that the release deletes by name and does not
    // empty the folder.
    ASSERT_TRUE(WriteText(Work(L"keep.txt"), "not the configuration's"));
    VLConfig::ReleaseInstance();
    const wchar_t* const released[] = {L"tqldr", L"tqldr.mbr", L"tqdos.ima", L"localConfig.dat", L"BXConfig.dat"};
    for (const wchar_t* name : released) EXPECT_FALSE(FileExists(Work(name))) << CW2A(name).operator const char*();
    EXPECT_TRUE(FileExists(Work(L"keep.txt")));
    EXPECT_TRUE(FileExists(m_xlDownload + L"\\xldl.dll"));
    EXPECT_TRUE(FileExists(m_xlModule + L"\\xldl.dll"));
}

TEST_F(ConfigStep, ImagePathIsKeptForTheBootPreparation) {
    // Init is not run here: the image path and the help address have to work on a newly built
    // configuration.
    VLConfig* config = VLConfig::GetInstance();
    EXPECT_TRUE(config->GetImageFilePath().IsEmpty());
    config->SetImageFilePath(L"D:\\Brenvox\\Ghost\\win7x64.GHO");
    EXPECT_EQ(CString(L"D:\\Brenvox\\Ghost\\win7x64.GHO"), config->GetImageFilePath());
    EXPECT_FALSE(config->GetHelpUrl().IsEmpty());
}

namespace {

// The engine thread's part: the configuration step, on a thread of its own.
class ConfigThread {
public:
    // -1 stands until Run has stored the step's code, so it shows that the step never came to its
    // end.
    ConfigThread() : m_thread(this, &ConfigThread::Run), m_code(-1) {}
    BOOL Start() { return m_thread.Start(&ConfigThread::Run, 0); }
    CMemberThread<ConfigThread>& Thread() { return m_thread; }
    int Code() const { return m_code; }

private:
    DWORD Run(DWORD) {
        VLConfig::GetInstance()->Init();
        m_code = VLConfig::GetInstance()->GetInitCode();
        return 0;
    }
    CMemberThread<ConfigThread> m_thread;
    // Written by the engine's thread and read by the test's. It is the step's result only once the
    // thread has finished.
    volatile int m_code;
};

}  // namespace

// The engine's shutdown cancels a configuration download whose server does
// not answer: the engine thread ends by itself, never terminated inside the
// transfer library.
TEST_F(ConfigStep, CancelEndsAHangingConfigurationDownload) {
    const std::string record = httptest::UniqueName("config-headstall");
    UseServerConfig(("fault/record/" + record + "/fault/headstall/90/config/full.dat").c_str());
    ConfigThread engine;
    VLConfig::GetInstance();  // built here, as the façade's thread finds it
    ASSERT_TRUE(engine.Start());
    // The length request has reached the server, which holds its answer.
    const DWORD start = GetTickCount();
    while (httptest::RecordCount(record) < 1 && GetTickCount() - start < 30000) engine.Thread().IsFinished(50);
    // Exactly one request: the step is still waiting for the length and has not asked for the
    // body.
    ASSERT_EQ(1, httptest::RecordCount(record)) << "the length request never reached the server";
    // Called from the test's thread while Init is blocked on the other one, so the cancel has to
    // reach a request already under way.
    VLConfig::GetInstance()->SetCancel(1);
    EXPECT_TRUE(engine.Thread().IsFinished(10000)) << "the engine thread did not end after the cancel";
    engine.Thread().Stop();
    EXPECT_EQ(0, engine.Thread().Terminations()) << "the engine thread had to be terminated";
    // 92 is the cancel's own code; a length request that merely failed would give 88.
    EXPECT_EQ(92, engine.Code());
}

// A catalogue nested 100,000 elements deep. The step runs as the engine
// runs it, on a thread of its own, in a child copy of this test program:
// a parse that overflows the thread's stack ends the child, and the parent
// reports that as this test's failure.
namespace {

// The variable does two jobs: its presence tells the child that it is the child, and its value
// names the file for the answer.
const wchar_t kChildAnswer[] = L"BRENVOX_CONFIG_CHILD_ANSWER";

CStringW OwnProgram() {
    CStringW path;
    const DWORD length = GetModuleFileNameW(nullptr, path.GetBuffer(MAX_PATH), MAX_PATH);
    path.ReleaseBuffer(static_cast<int>(length));
    // Wine names a program outside every drive "unix\<host path>"; it
    // opens under the long-path form of that name.
    if (path.Left(5).CompareNoCase(L"unix\\") == 0) path = L"\\\\?\\" + path;
    return path;
}

}  // namespace

TEST_F(ConfigStep, DeepCatalogueChild) {
    wchar_t answer[MAX_PATH] = L"";
    // The call returns 0 when the variable is not set, so an ordinary run of all tests skips this
    // one.
    if (!GetEnvironmentVariableW(kChildAnswer, answer, MAX_PATH))
        GTEST_SKIP() << "the child half of DeeplyNestedCatalogueEndsInTheDocumentCode";
    UseServerConfig("config/deep.dat");
    ConfigThread engine;
    VLConfig::GetInstance();
    ASSERT_TRUE(engine.Start());
    // Shorter than the parent's 90 seconds, so a step that hangs is reported by the child itself
    // before the parent ends it.
    ASSERT_TRUE(engine.Thread().IsFinished(60000));
    char code[16];
    const int length = snprintf(code, sizeof(code), "%d", engine.Code());
    ASSERT_TRUE(WriteBytes(answer, code, length));
}

TEST_F(ConfigStep, DeeplyNestedCatalogueEndsInTheDocumentCode) {
    const CStringW answer = m_scratch + L"\\child_answer.txt";
    // The filter limits the child to its own half; without it the child would run this test too
    // and start children of its own. The quotes keep a path with spaces together.
    CStringW command = L"\"" + OwnProgram() + L"\" --gtest_filter=ConfigStep.DeepCatalogueChild";
    // Set before the child is created, because the child gets a copy of this process's environment
    // at that moment.
    SetEnvironmentVariableW(kChildAnswer, answer);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION child = {};
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
    // constant.
    const BOOL started = CreateProcessW(OwnProgram(), command.GetBuffer(0), nullptr, nullptr, FALSE, 0, nullptr,
                                        nullptr, &startup, &child);
    // Cleared before the first assertion, which could leave the test early, so that no later test
    // in this process takes itself for the child.
    SetEnvironmentVariableW(kChildAnswer, nullptr);
    ASSERT_TRUE(started) << GetLastError();
    const DWORD waited = WaitForSingleObject(child.hProcess, 90000);
    if (waited != WAIT_OBJECT_0) TerminateProcess(child.hProcess, 1);
    DWORD exitCode = 0;
    GetExitCodeProcess(child.hProcess, &exitCode);
    // Both handles are closed before the assertions for the same reason: a failed one returns at
    // once.
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    ASSERT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), waited) << "the child did not end";
    ASSERT_EQ(0u, exitCode) << "the child ended with 0x" << std::hex << exitCode;
    // A skipped child also exits with 0, so only the answer file proves that the step ran. 10 is
    // the code that other unreadable catalogues get.
    EXPECT_EQ("10", AsText(ReadBytes(answer)));
}
