/*
 * Runs the program's real main window against a local test server, with the machine, restarts,
 * shell opening and resources replaced, and lets a script act on the window. SetUp builds a fresh
 * scratch folder, reads the fixtures' digests and sizes and installs the replacements; a test then
 * describes a catalogue, which is encrypted, posted to the server and named in a scrambled local
 * configuration. Run shows the window on the calling thread while the script works beside it.
 * Afterwards the test reads what the run left: restart counts, report posts and recorded calls.
 * The replacements live in file-level globals, so one test runs at a time and SetUp must come
 * before the other calls.
 */
#include "road_bed.h"

#include <winsock2.h>

#include <shlobj.h>

#include <locale.h>
#include <openssl/evp.h>

#include "vxwin/vx_gdiplus.h"

#include <fstream>
#include <sstream>

#include "../http/http_peers.h"
#include "config/embedded_resources.h"
#include "inspect/machine_description_file.h"
#include "path_provider.h"
#include "production_modules.h"
#include "road_steps.h"
#include "seams/restart.h"
#include "seams/shell_open.h"
#include "testbed.h"
#include "vl_main_dlg.h"
#include "vl_message_box.h"
#include "vxwin/vx_skin_registry.h"
#include "vxwin/vx_string_table.h"
#include "vxwin/vx_style_registry.h"

namespace roadtest {

// UseCatalogue puts this into the reply parameter of the report address.
const char kAcceptReply[] = "report/accept.json";

namespace {

// SetUp deletes these before a test and TearDown leaves them alone, so what a run wrote here can
// still be inspected after it.
const wchar_t* const kBootFiles[] = {L"C:\\tqldr", L"C:\\tqdos.ima", L"C:\\tqldr.mbr", L"C:\\tqgo.dat",
                                     L"C:\\bcd.bk", L"C:\\boot.bk",  L"C:\\boot.ini"};

// The restart seam takes a plain function pointer, which cannot carry the test object, so the
// count and the answer live at file level. SetUp resets both.
volatile LONG g_restarts = 0;
BOOL g_restartAnswer = TRUE;

// A refused restart is counted too: Restarts() tells how often one was asked for, not how often it
// was granted.
BOOL RecordRestart(UINT) {
    InterlockedIncrement(&g_restarts);
    return g_restartAnswer;
}

// Answers success without opening anything or keeping a record.
BOOL RecordShellOpen(LPCWSTR) { return TRUE; }

// The configuration files the program carries, with the local
// configuration naming this test's catalogue and an engine archive that
// does not unpack (every image then comes over HTTP), unless the test asks
// for the engine.
class RoadResources : public IEmbeddedResources {
public:
    BOOL Read(const wchar_t* type, UINT id, std::vector<BYTE>& bytes) override {
        // Until UseCatalogue has filled localConfig this resource reads as missing, so a test must
        // call it before Run.
        if (lstrcmpiW(type, L"INI") == 0 && id == 108) {
            bytes = localConfig;
            return !bytes.empty();
        }
        if (lstrcmpiW(type, L"XLRAR") == 0 && id == 110 && !withEngine) {
            const char garbage[] = "not an archive";
            bytes.assign(garbage, garbage + sizeof(garbage));
            return TRUE;
        }
        // Other resources come from the module itself, and so does the engine archive once
        // UseEngine has set withEngine.
        return ReadModuleResource(nullptr, type, id, bytes);
    }
    // UseCatalogue replaces the whole content. TearDown does not empty it, so each test names its
    // own catalogue rather than counting on an empty start.
    std::vector<BYTE> localConfig;
    bool withEngine = false;
};

// One object serves the whole test program: SetEmbeddedResources is handed its address, which
// therefore has to outlive any single test.
RoadResources g_resources;

// Takes the first "name=" in the text up to the line's end. With "key=abc\r\n" and the name "key",
// the match is at 0 and the end at 7, so 7 - 0 - 4 = 3 characters, "abc", come back. A missing
// name gives an empty string.
std::string FixtureSetting(const std::string& text, const char* name) {
    const std::string key = std::string(name) + "=";
    const size_t at = text.find(key);
    if (at == std::string::npos) return std::string();
    const size_t end = text.find_first_of("\r\n", at);
    return text.substr(at + key.size(), end == std::string::npos ? std::string::npos : end - at - key.size());
}

// Two digits make a byte: "0aff" gives 10 and 255. An odd last digit is dropped; a key that ends
// up with the wrong length is then turned down by EncryptCatalogue.
std::vector<unsigned char> FromHex(const std::string& hex) {
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<unsigned char>(strtoul(hex.substr(i, 2).c_str(), nullptr, 16)));
    return bytes;
}

// The values stand inside double-quoted attributes, where these three characters are the ones that
// would break the XML. A single pass over the input keeps the ampersands of the added entities
// from being escaped again.
std::string XmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '"') out += "&quot;";
        else if (c == '<') out += "&lt;";
        else out += c;
    }
    return out;
}

// A POST of the body over a connection of its own; the status line's code.
int HttpPost(int port, const std::string& path, const std::string& body) {
    // Winsock is started and cleaned up within the call, so callers need no setup. The result
    // stays 0 when starting, connecting or reading a status line fails, which no real HTTP status
    // equals.
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return 0;
    int status = 0;
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (s != INVALID_SOCKET && connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
        std::ostringstream request;
        request << "POST " << path << " HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Length: " << body.size()
                << "\r\nConnection: close\r\n\r\n";
        const std::string head = request.str();
        std::string all = head + body;
        size_t sent = 0;
        // send may take only part of the buffer, so the loop goes on from what was accepted. After
        // an error the reply is still read, and the missing status line then yields 0.
        while (sent < all.size()) {
            const int n = send(s, all.data() + sent, static_cast<int>(all.size() - sent), 0);
            if (n <= 0) break;
            sent += n;
        }
        // The request asks for the connection to be closed, so the reply ends where recv returns 0
        // and its length need not be parsed.
        char buffer[512];
        std::string reply;
        int n;
        while ((n = recv(s, buffer, sizeof(buffer), 0)) > 0) reply.append(buffer, n);
        // Both accepted prefixes are nine characters long, so the code starts at index 9:
        // "HTTP/1.1 200 OK" gives 200.
        if (reply.compare(0, 9, "HTTP/1.0 ") == 0 || reply.compare(0, 9, "HTTP/1.1 ") == 0)
            status = atoi(reply.c_str() + 9);
    }
    if (s != INVALID_SOCKET) closesocket(s);
    WSACleanup();
    return status;
}

// AES-128 in CFB mode with 128-bit feedback, no padding: how the
// configuration server encrypts the catalogue.
std::string EncryptCatalogue(const std::string& plain, const std::vector<unsigned char>& key) {
    // This mode adds no padding, so the output is exactly as long as the input and can be sized
    // beforehand.
    std::string out(plain.size(), '\0');
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int written = 0, last = 0;
    // The key serves as the initial vector as well, and the reader has to use the same pair. The
    // chain stops at the first step that fails, so a key that is not 16 bytes long never reaches
    // the cipher.
    const bool ok = context && key.size() == 16 &&
                    EVP_EncryptInit_ex(context, EVP_aes_128_cfb128(), nullptr, key.data(), key.data()) == 1 &&
                    EVP_EncryptUpdate(context, reinterpret_cast<unsigned char*>(&out[0]), &written,
                                      reinterpret_cast<const unsigned char*>(plain.data()),
                                      static_cast<int>(plain.size())) == 1 &&
                    EVP_EncryptFinal_ex(context, reinterpret_cast<unsigned char*>(&out[0]) + written, &last) == 1;
    if (context) EVP_CIPHER_CTX_free(context);
    // An empty string means failure; UseCatalogue asserts on it before posting anything.
    return ok && written + last == static_cast<int>(plain.size()) ? out : std::string();
}

}  // namespace

// Size -1 tells UseCatalogue to look the size up in the fixtures' list. The md5 and url are not
// set here: left empty, they become the manifest's digest and the test server's address plus the
// path. A test overrides any of them on the returned value.
CatalogueImage Image(int id, const char* tinyTitle, const char* path, const char* file, int minMemory, int is32) {
    CatalogueImage image;
    image.id = id;
    image.tinyTitle = tinyTitle;
    image.title = std::string(tinyTitle) + " 专业版";
    image.path = path;
    image.file = file;
    image.minMemory = minMemory;
    image.is32 = is32;
    image.size = -1;
    return image;
}

std::string RoadBed::Utf8(const CString& text) { return std::string(CW2A(text, CP_UTF8)); }

std::string RoadBed::ReadFile(const wchar_t* path) { return std::string(testbed::ReadFileBytes(path).GetString(), testbed::ReadFileBytes(path).GetLength()); }

// True for folders as well as files; SetUp asks it about the image folder.
bool RoadBed::Exists(const wchar_t* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

// A failed ASSERT leaves only this function, not a derived SetUp that called it. A derived class
// whose next steps need the scratch folder or the seams has to check HasFatalFailure() first.
void RoadBed::SetUp() {
    m_port = httptest::TestServerPort();
    ASSERT_NE(0, m_port) << "the test services are not running (BRENVOX_HTTP_PORT)";
    const CStringW name(::testing::UnitTest::GetInstance()->current_test_info()->name());
    m_scratch = testbed::FreshFolder(L"road-" + name);
    ASSERT_FALSE(m_scratch.IsEmpty());
    m_unique = httptest::UniqueName("road");

    // A working folder of this test's own.
    const CStringW temp = m_scratch + L"\\temp";
    // The path provider is released after both variables have changed, so that its next instance
    // is made with this test's temp folder in place. UseEngine relies on this when it demands an
    // engine folder inside the scratch folder.
    ASSERT_TRUE(CreateDirectoryW(temp, nullptr));
    SetEnvironmentVariableW(L"TMP", temp);
    SetEnvironmentVariableW(L"TEMP", temp);
    VLPathProvider::ReleaseInstance();

    // Nothing of an earlier run on the data drive's image folder or on C:.
    const CStringW ghost = L"D:\\Brenvox\\Ghost";
    // A whole tree is about to be removed from a fixed path, so the removal goes ahead only after
    // IsInsideScratch has accepted that path.
    if (Exists(ghost)) {
        ASSERT_TRUE(testbed::IsInsideScratch(ghost));
        ASSERT_TRUE(testbed::RemoveTree(ghost));
    }
    for (const wchar_t* file : kBootFiles) {
        ASSERT_TRUE(testbed::IsInsideScratch(file)) << CW2A(file).operator const char*();
        // DeleteFileW refuses a read-only file, so the attributes are cleared first. Both results
        // are ignored because the file is usually not there.
        SetFileAttributesW(file, FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(file);
    }
    // The exchange folder for bcdedit: BcdeditSettings writes settings.txt here, and BcdeditStore
    // and BcdeditCalls read store.txt and calls.txt back.
    m_standIn = m_scratch + L"\\bcdedit";
    ASSERT_TRUE(CreateDirectoryW(m_standIn, nullptr));
    SetEnvironmentVariableW(L"BRENVOX_BCDEDIT_DIR", m_standIn);

    const CStringW fixtures = testbed::FixturesFolder(L"install_road");
    // Each entry is a digest and a file name parted by white space, so a served file's name must
    // not contain spaces.
    std::istringstream manifest(ReadFile(fixtures + L"\\MD5SUMS"));
    std::string digest, file;
    while (manifest >> digest >> file) m_manifest[file] = digest;
    ASSERT_FALSE(m_manifest.empty()) << "no fixtures for install_road";
    // The served files' list: "<name> <size>" a line, '#' comments.
    std::istringstream list(ReadFile(fixtures + L"\\files.txt"));
    std::string line;
    while (std::getline(list, line)) {
        // Everything from '#' on is cut off; without one, find returns npos and the whole line
        // stays. "road.GHO 6291456 # image" stores 6291456, while a blank or comment line fails
        // the extraction and stores nothing.
        std::istringstream fields(line.substr(0, line.find('#')));
        std::string served;
        LONGLONG size = 0;
        if (fields >> served >> size) m_sizes[served] = size;
    }

    g_restarts = 0;
    g_restartAnswer = TRUE;
    SetRestartFunction(&RecordRestart);
    SetShellOpenFunction(&RecordShellOpen);
    SetEmbeddedResources(&g_resources);
    velmarch::InstallProductionModules();
    // The default machine. A test that needs another calls UseMachine again, which rewrites the
    // same machine.ini and installs it anew.
    UseMachine(Machine());
    WatchCountdowns(true);
}

// Holds the test has already released are released again here, and Release reports a failure if
// the server refuses, so the server has to accept a repeated release. The seams go back to null so
// that nothing of this test stays installed.
void RoadBed::TearDown() {
    // No answer of this test's stays waiting on the server.
    for (const std::string& hold : m_holds) Release(hold);
    g_resources.withEngine = false;
    SetEmbeddedResources(nullptr);
    SetRestartFunction(nullptr);
    SetShellOpenFunction(nullptr);
    SetEnvironmentVariableW(L"BRENVOX_BCDEDIT_DIR", nullptr);
    WatchCountdowns(false);
}

// Call it after SetUp, which sets the answer back to TRUE.
void RoadBed::RefuseRestarts() { g_restartAnswer = FALSE; }

// Both volumes have partition number 1, so the device number alone decides whether they are the
// same partition: with dataOnSystemPartition D: gets device 0 like C:, otherwise device 1, the
// second disk.
void RoadBed::UseMachine(const Machine& machine) {
    std::ostringstream text;
    text << "[machine]\nprobe_host=127.0.0.1\n"
         << "[version]\nmajor=6\nminor=2\nbuild=9200\ntrue_version=10.0\n"
         << "[bitness]\nnative_architecture=" << (machine.is64 ? 9 : 0)
         << "\nis_wow64_process=" << (machine.is64 ? 1 : 0) << "\n"
         << "[disk]\nstyle=" << (machine.mbr ? "mbr" : "gpt") << "\npartitions=1\n"
         << "[volume C:]\ndevice_type=7\ndevice_number=0\npartition_number=1\n"
         << "[volume D:]\ndevice_type=7\ndevice_number=" << (machine.dataOnSystemPartition ? 0 : 1)
         << "\npartition_number=1\n"
         << "[wmi Win32_DiskDrive]\nSerialNumber=ROAD0001\nModel=Road Disk\nSize=512110190592\n"
         << "MediaType=Fixed hard disk media\n"
         << "[wmi Win32_DiskDrive]\nSerialNumber=ROAD0002\nModel=Data Disk\nSize=1000204886016\n"
         << "MediaType=Fixed hard disk media\n"
         << "[wmi Win32_LogicalDisk]\nDeviceID=C:\nDriveType:i4=3\nFileSystem=NTFS\n"
         << "[wmi Win32_LogicalDisk]\nDeviceID=D:\nDriveType:i4=3\nFileSystem=NTFS\n"
         << "[wmi Win32_MemoryDevice]\nName=Memory Device 0\nNumberOfBlocks:i8=8388608\n";
    const CStringW path = m_scratch + L"\\machine.ini";
    const std::string bytes = text.str();
    ASSERT_TRUE(testbed::WriteFileBytes(path, bytes.data(), bytes.size()));
    CStringW error;
    ASSERT_TRUE(velmarch::InstallMachineDescriptionFile(path, error)) << CW2A(error).operator const char*();
}

// Needs SetUp's port, unique name and fixture lists. Without withSystems the catalogue is still
// valid and served, but its list of systems is empty.
void RoadBed::UseCatalogue(const std::vector<CatalogueImage>& images, bool withSystems) {
    std::ostringstream base;
    base << "http://127.0.0.1:" << m_port;
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n  <systems>\n";
    if (withSystems) {
        for (const CatalogueImage& image : images) {
            std::string md5 = image.md5;
            if (md5.empty() && !image.file.empty()) md5 = ManifestMd5(image.file.c_str());
            // Only a negative size is looked up, so a test can publish 0 or a wrong size on
            // purpose. An image without a file name gets 0.
            LONGLONG size = image.size;
            if (size < 0) size = image.file.empty() ? 0 : ServedSize(image.file.c_str());
            xml << "    <system id=\"" << image.id << "\" title=\"" << XmlEscaped(image.title) << "\" tinyTitle=\""
                << XmlEscaped(image.tinyTitle) << "\" description=\"纯净安装，保留用户文件夹\" url=\""
                << XmlEscaped(image.url.empty() ? base.str() + image.path : image.url) << "\" md5=\"" << md5 << "\" size=\"" << size
                << "\" skinId=\"1\" rebootMethod=\"bcd\" productInfo=\"road\" publishTime=\"2026-12-01\" minMemory=\""
                << image.minMemory << "\" is32=\"" << image.is32 << "\"/>\n";
        }
    }
    // The reports go to this test's unique name, under which ReportPosts later finds them. The
    // catalogue itself is posted under "cat-" plus that name, so it is not counted among the
    // reports.
    xml << "  </systems>\n  <report url=\"" << base.str() << "/report/" << m_unique << "?reply=" << kAcceptReply
        << "\"/>\n  <control open=\"0\"/>\n</root>\n";

    const std::string settings = ReadFile(testbed::FixturesFolder(L"install_road") + L"\\settings.txt");
    const std::string cipher = EncryptCatalogue(xml.str(), FromHex(FixtureSetting(settings, "key")));
    ASSERT_FALSE(cipher.empty());
    const std::string name = "cat-" + m_unique;
    // What is posted to /report/<name> is served again as /posts/<name>/1, the address the local
    // configuration gives below.
    ASSERT_EQ(200, HttpPost(m_port, "/report/" + name, cipher));

    // The local configuration: ".tmp", then the INI text scrambled byte by byte.
    const BYTE scramble = static_cast<BYTE>(atoi(FixtureSetting(settings, "scramble").c_str()));
    std::ostringstream ini;
    // The stream writes %I64d literally; the number is left for whoever reads the address to fill
    // in.
    ini << "[svrConfig]\r\nurl=" << base.str() << "/posts/" << name << "/1?t=%I64d\r\n";
    g_resources.localConfig = {'.', 't', 'm', 'p'};
    // The prefix stays plain and only the INI text is scrambled. XOR with the same byte restores
    // it, so the reader needs no separate inverse.
    for (char c : ini.str()) g_resources.localConfig.push_back(static_cast<BYTE>(c) ^ scramble);
}

CStringW RoadBed::EngineFolder() { return VLPathProvider::GetInstance()->GetPath(PATH_XL_MODULE); }

// Call it after SetUp and before Run: the settings file has to lie in the engine folder when the
// program gets there.
void RoadBed::UseEngine(const std::string& settings) {
    g_resources.withEngine = true;
    // Beside the library the program releases into its engine folder.
    const CStringW folder = EngineFolder();
    ASSERT_FALSE(folder.IsEmpty());
    ASSERT_TRUE(testbed::IsInsideScratch(m_scratch));
    // Find must return 0, meaning that the engine folder's path begins with the scratch folder's.
    // Any other result stops the test before it creates or deletes something elsewhere.
    ASSERT_EQ(0, folder.Find(m_scratch)) << "the engine folder lies outside this test's scratch folder";
    // Creates the missing parent folders too. The result is not looked at, since an existing
    // folder also counts as an error; a real failure shows when the settings are written.
    SHCreateDirectoryExW(nullptr, folder, nullptr);
    // The calls an earlier run recorded are not this one's.
    DeleteFileW(folder + L"\\xlstandin-calls.txt");
    const std::string text = "[engine]\r\n" + settings;
    ASSERT_TRUE(testbed::WriteFileBytes(folder + L"\\xlstandin.ini", text.data(), text.size()));
}

std::string RoadBed::EngineCalls() const { return ReadFile(EngineFolder() + L"\\xlstandin-calls.txt"); }

void RoadBed::BcdeditSettings(const std::string& text) {
    ASSERT_TRUE(testbed::WriteFileBytes(m_standIn + L"\\settings.txt", text.data(), text.size()));
}

// The name is remembered so that TearDown can release it even when the test stops early and a
// transfer is still waiting.
std::string RoadBed::NewHold(const char* stem) {
    const std::string hold = httptest::UniqueName(stem);
    m_holds.push_back(hold);
    return hold;
}

// A path prefix that can be chained with others before the file's own path, as in
// /fault/record/<record>/fault/hold/<hold>/install_road/road.GHO.
std::string RoadBed::HoldPath(const std::string& hold) { return "/fault/hold/" + hold; }

void RoadBed::Release(const std::string& hold) {
    std::string answer;
    EXPECT_TRUE(httptest::HttpGetBody(m_port, "/release/" + hold, answer)) << "the server did not release " << hold;
}

// "waiting=" is eight characters long, so "waiting=2" is read from at + 8 and gives 2. -1 means
// that the server gave no usable answer, which differs from 0, nobody waiting.
int RoadBed::WaitingAt(const std::string& hold) const {
    std::string state;
    if (!httptest::HttpGetBody(m_port, "/holds/" + hold, state)) return -1;
    const size_t at = state.find("waiting=");
    return at == std::string::npos ? -1 : atoi(state.c_str() + at + 8);
}

bool RoadBed::WaitForTransferAt(UiAgent& agent, const std::string& hold, DWORD milliseconds) const {
    // An answer of -1 counts as not yet, so a single failed query does not end the wait.
    const BOOL waiting = agent.WaitUntil([&] { return WaitingAt(hold) > 0; }, milliseconds);
    EXPECT_TRUE(waiting) << "no transfer came to wait at the hold " << hold;
    return waiting != FALSE;
}

UINT RoadBed::Run(const UiAgent::Script& script, DWORD scriptMs) {
    setlocale(LC_ALL, "chs");
    // The strings, skins and styles are loaded before the main window is constructed and shown.
    VxString::Instance().LoadStrings(60002);
    VxSkinRegistry::Instance().LoadSkins(60000);
    VxStyleRegistry::Instance().LoadStyles(60001);

    VLMainDlg main;
    main.SetCommandLine(L"brenvox.exe");
    UiAgent agent;
    const DWORD start = GetTickCount();
    agent.SetDeadline(scriptMs);
    agent.Start([&](UiAgent& a) {
        // An ASSERT that fails inside the script returns from the script alone, so the closing
        // steps below still run and DoModal can return.
        script(a);
        // Whatever the script left open ends here, so that the window's
        // loop returns.
        for (int i = 0; i < 5 && VLMessageBox::OpenCount() > 0; ++i) a.AnswerMessageBox(VLMessageBox::AnswerCancel, 2000);
        // Windows are ended on the thread that runs their loops. The main window is touched only
        // if it exists and has not finished, because the script may have closed it already.
        a.RunOnUi([&] {
            // A box no click can reach (another window over it) is ended
            // directly: its loop would keep the window's from returning.
            for (const VLHostEntry& entry : VLHostRegistry::Entries())
                if (entry.layoutId == VLMessageBox::kLayoutId) entry.host->EndDialog(VLMessageBox::AnswerCancel);
            if (main.m_hWnd && IsWindow(main.m_hWnd) && !main.IsFinished()) main.EndDialog(0);
        });
    });
    // Blocks in the window's message loop while the agent runs the script; its code is Run's
    // result.
    const UINT code = main.DoModal();
    EXPECT_EQ(0u, main.GetCreationError()) << "the main window could not be made";
    // A window that ended early leaves the script its time to notice.
    const DWORD spent = GetTickCount() - start;
    // The script gets what is left of its time plus a margin: with scriptMs 60000 and 45000 spent,
    // 15000 + kScriptEndMs. The comparison comes first because the unsigned subtraction would wrap
    // to a huge wait once spent exceeds scriptMs.
    EXPECT_TRUE(agent.Join((spent < scriptMs ? scriptMs - spent : 0) + kScriptEndMs)) << "the script did not end";
    return code;
}

int RoadBed::Restarts() const { return g_restarts; }

// Posts are numbered from 1. A leading "ok\n" is taken off the body, and a post that cannot be
// fetched is left out, so the list can be shorter than the server's count.
std::vector<std::string> RoadBed::ReportPosts() const {
    std::vector<std::string> posts;
    std::string count;
    if (!httptest::HttpGetBody(m_port, "/posts/" + m_unique + "/count", count)) return posts;
    for (int i = 1; i <= atoi(count.c_str()); ++i) {
        std::string body;
        std::ostringstream path;
        path << "/posts/" << m_unique << "/" << i << ".report";
        if (httptest::HttpGetBody(m_port, path.str(), body)) posts.push_back(body.compare(0, 3, "ok\n") == 0 ? body.substr(3) : body);
    }
    return posts;
}

std::string RoadBed::BcdeditStore() const { return ReadFile(m_standIn + L"\\store.txt"); }

std::vector<std::string> RoadBed::BcdeditCalls() const {
    std::vector<std::string> lines;
    std::istringstream text(ReadFile(m_standIn + L"\\calls.txt"));
    std::string line;
    while (std::getline(text, line)) {
        // getline stops at '\n', so the '\r' of a Windows line ending is still there and would
        // spoil comparisons.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// An unlisted file gives an empty digest, and ServedSize gives 0, instead of failing the test.
std::string RoadBed::ManifestMd5(const char* file) const {
    std::map<std::string, std::string>::const_iterator found = m_manifest.find(file);
    return found == m_manifest.end() ? std::string() : found->second;
}

LONGLONG RoadBed::ServedSize(const char* file) const {
    std::map<std::string, LONGLONG>::const_iterator found = m_sizes.find(file);
    return found == m_sizes.end() ? 0 : found->second;
}

CStringW RoadBed::ImagePath(const wchar_t* name) const { return CStringW(L"D:\\Brenvox\\Ghost\\") + name; }

namespace {

// Paints a window and, above it, its visible child windows (bottom first),
// each clipped to its parent, into the DC at the window's place.
void PrintWindowTree(HWND window, HDC dc, POINT origin) {
    // The origin is the window's place in the whole picture and adds up on the way down: a page at
    // (10,80) with a button at (20,5) draws the button at (30,85). The old viewport is put back
    // before clipping, since the clip rectangle is given in the picture's coordinates.
    POINT old;
    SetViewportOrgEx(dc, origin.x, origin.y, &old);
    SendMessageW(window, WM_PRINT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    SetViewportOrgEx(dc, old.x, old.y, nullptr);
    RECT client;
    GetClientRect(window, &client);
    // GW_HWNDLAST is the bottom sibling and GW_HWNDPREV climbs from it, so upper windows paint
    // over lower ones. Without children GetWindow returns null and the loop does not start.
    for (HWND child = GetWindow(GetWindow(window, GW_CHILD), GW_HWNDLAST); child; child = GetWindow(child, GW_HWNDPREV)) {
        if (!IsWindowVisible(child)) continue;
        RECT rect;
        GetWindowRect(child, &rect);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
        // Saving and restoring the DC confines the clip to this child; otherwise the clips of
        // earlier siblings would pile up and cut off later ones.
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, origin.x + client.left, origin.y + client.top, origin.x + client.right,
                          origin.y + client.bottom);
        PrintWindowTree(child, dc, POINT{origin.x + rect.left, origin.y + rect.top});
        RestoreDC(dc, saved);
    }
}

BOOL PngEncoderClsid(CLSID* clsid) {
    UINT count = 0, size = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) return FALSE;
    // GDI+ asks for more bytes than count structures take, because the strings they point to lie
    // in the same block. Hence a byte buffer, which must outlive the comparison below.
    std::vector<BYTE> buffer(size);
    Gdiplus::ImageCodecInfo* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(&buffer[0]);
    if (Gdiplus::GetImageEncoders(count, size, codecs) != Gdiplus::Ok) return FALSE;
    for (UINT i = 0; i < count; ++i)
        if (wcscmp(codecs[i].MimeType, L"image/png") == 0) {
            *clsid = codecs[i].Clsid;
            return TRUE;
        }
    return FALSE;
}

// The window as its own painting draws it, page windows included. A capture
// of the screen shows the drop shadow's layered window over it under Xvfb,
// which blends no alpha.
BOOL SaveWindowPicture(HWND window, const wchar_t* path) {
    RECT client;
    if (!GetClientRect(window, &client)) return FALSE;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    // Made from the screen DC: a new memory DC holds a monochrome bitmap, and one compatible with
    // it would have no colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ old = SelectObject(memory, bitmap);
    PrintWindowTree(window, memory, POINT{0, 0});
    // GDI+ must not be given a bitmap that is still selected into a DC. The picture object lives
    // in the inner block so that it is gone before DeleteObject frees the bitmap.
    SelectObject(memory, old);
    BOOL saved = FALSE;
    CLSID png;
    if (PngEncoderClsid(&png)) {
        Gdiplus::Bitmap picture(bitmap, nullptr);
        saved = picture.Save(path, &png, nullptr) == Gdiplus::Ok;
    }
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return saved;
}

}  // namespace

void RoadBed::Shot(UiAgent& agent, HWND window, const char* name) const {
    // The review sheet's folder of the window tests.
    const CStringW folder = L"D:\\tests\\app_frame_shots";
    CreateDirectoryW(L"D:\\tests", nullptr);
    CreateDirectoryW(folder, nullptr);
    CStringW path;
    // %S takes the narrow name in a wide format: "digest-held" becomes install-digest-held.png. A
    // later shot with the same name goes to the same path.
    path.Format(L"%s\\install-%S.png", folder.GetString(), name);
    BOOL saved = FALSE;
    // The painting sends WM_PRINT to the windows, so it runs on their own thread, between
    // messages, while the script waits for the result.
    agent.RunOnUi([&] { saved = SaveWindowPicture(window, path); });
    EXPECT_TRUE(saved) << name;
}

BOOL WaitFor(UiAgent& agent, const std::function<bool()>& condition, DWORD milliseconds) {
    return agent.WaitUntil(condition, milliseconds);
}

}  // namespace roadtest
