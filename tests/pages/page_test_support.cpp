/*
 * Lets page tests replace what the page would get from the machine and the network. User folders
 * come from a locked map that tests fill and the engine reads through LookUpPointedFolder. For the
 * catalogue, Serve builds XML, encrypts it, posts it to the local test server and prepares a
 * scrambled configuration whose url leads back to it. Read then hands that configuration out in
 * place of the program's own resource, so Serve has to succeed first. winsock2.h comes before the
 * other headers because windows.h may otherwise bring in the older winsock.h, which clashes with
 * it.
 */
#include <winsock2.h>

#include "page_test_support.h"

#include <gtest/gtest.h>
#include <openssl/aes.h>
#include <stdlib.h>
#include <string.h>

#include <map>

#include "../http/http_peers.h"
#include "config_settings.h"
#include "framework/dutfconv.h"
#include "system/sync_lock.h"
#include "system/sys_utils.h"

namespace ATL {
// googletest finds this by the namespace of its argument, so it must stay in ATL. Failures then
// show strings as readable UTF-8.
void PrintTo(const CStringW& text, std::ostream* out) {
    *out << '"' << CW2A(text, CP_UTF8).operator const char*() << '"';
}
}  // namespace ATL

namespace pagetest {

namespace {

// The engine's worker reads the folders while the test thread sets them.
CSyncLock g_lock;
std::map<int, CStringW> g_folders;

}  // namespace

// Works only while a test is running, SetUp included, since there is no current test otherwise.
// The suite's name is left out, so tests of the same name in two suites need different prefixes.
CStringW TestName(const wchar_t* prefix) {
    return CStringW(prefix) + CStringW(::testing::UnitTest::GetInstance()->current_test_info()->name());
}

BOOL MakeFolders(const wchar_t* path) { return CreateFolderTree(path); }

void PointUserFolder(int kind, const CStringW& folder) {
    CSyncLockGuard guard(&g_lock);
    g_folders[kind] = folder;
}

void ClearPointedFolders() {
    CSyncLockGuard guard(&g_lock);
    g_folders.clear();
}

// A kind never pointed and a kind pointed at an empty string give the same result: an empty path
// and FALSE.
BOOL LookUpPointedFolder(int kind, CString& path) {
    CSyncLockGuard guard(&g_lock);
    const std::map<int, CStringW>::const_iterator found = g_folders.find(kind);
    path = found == g_folders.end() ? CStringW() : found->second;
    return !path.IsEmpty();
}

// 0 means there is no server: the variable is unset or does not begin with a number.
int TestServerPort() {
    const char* port = getenv("BRENVOX_HTTP_PORT");
    return port ? atoi(port) : 0;
}

CStringW ServerUrl(const wchar_t* path) {
    CStringW url;
    url.Format(L"http://127.0.0.1:%d/%s", TestServerPort(), path);
    return url;
}

}  // namespace pagetest

// ---- the served catalogue ------------------------------------------------------

namespace pagetest {

namespace {

std::string Utf8(const CStringW& text) {
    DUTF16ToUTF8Ex<> converted(text);
    return converted.GetResult() ? converted.GetResult() : "";
}

// Going byte by byte is sound for UTF-8, where the bytes of longer characters are all above 127
// and cannot equal one of these four. For example, A&B becomes A&amp;B.
std::string XmlAttribute(const CStringW& text) {
    std::string escaped;
    for (char c : Utf8(text)) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

std::string CatalogueXml(const std::vector<CatalogueProgram>& programs) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n  <systems>\n"
        "    <system id=\"1\" title=\"Windows 10\" tinyTitle=\"Win10\" url=\"http://images.example/w10.GHO\" "
        "size=\"1024\" minMemory=\"2048\" is32=\"0\"/>\n  </systems>\n  <softs>\n";
    for (const CatalogueProgram& program : programs) {
        xml += "    <soft id=\"" + std::to_string(program.id) + "\" title=\"" + XmlAttribute(program.title) +
               "\" url=\"" + XmlAttribute(program.url) + "\" picUrl=\"" + XmlAttribute(program.picUrl) + "\"/>\n";
    }
    return xml + "  </softs>\n</root>\n";
}

std::string EncryptedCatalogue(const std::string& plain) {
    static const unsigned char kKey[16] = {BRENVOX_SERVER_CONFIG_KEY_BYTES};
    AES_KEY schedule;
    AES_set_encrypt_key(kKey, 128, &schedule);
    unsigned char vector[16];
    // The key also serves as the starting vector. It is copied because the encryption changes the
    // vector as it goes, while the key is constant.
    memcpy(vector, kKey, sizeof(vector));
    int position = 0;
    // This cipher mode needs no padding, so the result is exactly as long as the XML.
    std::string cipher(plain.size(), '\0');
    AES_cfb128_encrypt(reinterpret_cast<const unsigned char*>(plain.data()),
                       reinterpret_cast<unsigned char*>(&cipher[0]), plain.size(), &schedule, vector, &position,
                       AES_ENCRYPT);
    return cipher;
}

// A plain HTTP/1.0 POST over a socket of its own; true for a 200 answer.
bool PostToTestServer(const std::string& path, const std::string& body) {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return false;
    bool ok = false;
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s != INVALID_SOCKET) {
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<u_short>(TestServerPort()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
            const std::string request = "POST " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Length: " +
                                        std::to_string(body.size()) + "\r\n\r\n" + body;
            std::string answer;
            if (send(s, request.data(), static_cast<int>(request.size()), 0) == static_cast<int>(request.size())) {
                char buffer[1024];
                // The request is HTTP/1.0 without keep-alive, so the server closes the connection
                // after its answer, which ends the loop. An error ends it too.
                for (int got; (got = recv(s, buffer, sizeof(buffer), 0)) > 0;) answer.append(buffer, got);
            }
            // In "HTTP/1.1 200 OK" the status starts at character 9. The size is checked first
            // because compare throws when its start lies past the end.
            ok = answer.compare(0, 7, "HTTP/1.") == 0 && answer.size() > 12 && answer.compare(9, 3, "200") == 0;
        }
        closesocket(s);
    }
    WSACleanup();
    return ok;
}

}  // namespace

bool ServedCatalogue::Serve(const std::vector<CatalogueProgram>& programs) {
    if (TestServerPort() == 0) {
        ADD_FAILURE() << "the test services are not running (BRENVOX_HTTP_PORT)";
        return false;
    }
    // The test server is every bed's: the name must be this test's alone.
    const std::string name = httptest::UniqueName("pages-catalogue");
    if (!PostToTestServer("/report/" + name, EncryptedCatalogue(CatalogueXml(programs)))) {
        ADD_FAILURE() << "the test server did not take the catalogue";
        return false;
    }
    // The server hands the stored body back as the configuration file.
    char url[160];
    // The doubled percent sign leaves a literal %I64d in the address, for the reader of the
    // configuration to fill in.
    wsprintfA(url, "http://127.0.0.1:%d/posts/%s/1?t=%%I64d", TestServerPort(), name.c_str());
    const std::string text = std::string("[svrConfig]\r\nurl=") + url + "\r\n";
    // The first four bytes stay readable, and only the text after them is scrambled, byte by byte.
    // Assigning also drops what an earlier Serve left.
    m_localConfig.assign({'.', 't', 'm', 'p'});
    for (char c : text) m_localConfig.push_back(static_cast<BYTE>(c) ^ BRENVOX_LOCAL_CONFIG_SCRAMBLE_BYTE);
    return true;
}

// Only INI resource 108 is replaced, and it reads as missing until Serve has succeeded. Any other
// resource comes from the module itself.
BOOL ServedCatalogue::Read(const wchar_t* type, UINT id, std::vector<BYTE>& bytes) {
    if (id == 108 && lstrcmpiW(type, L"INI") == 0) {
        bytes = m_localConfig;
        return !bytes.empty();
    }
    return ReadModuleResource(NULL, type, id, bytes);
}

// Gives neighbouring numbers clearly different colours: 1 is (40, 90, 235) and 3 is (120, 14,
// 195), its green being 270 less 256.
COLORREF PictureColour(int n) { return RGB((n * 40) % 256, (n * 90) % 256, (255 - n * 20) % 256); }

}  // namespace pagetest
