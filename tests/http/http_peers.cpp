/*
 * Reaches the servers through loopback ports taken from the environment and supplies the files,
 * digests and names the tests compare with. HttpGetBody carries the control traffic: record
 * queries, hold states and releases are plain GETs to the test server, their answers read as text.
 * A name from UniqueName ties a fault URL to these later queries, so the same name must go into
 * both.
 */
#include "http_peers.h"

#include <winsock2.h>
#include <wincrypt.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "testbed.h"

namespace httptest {

namespace {

// Unset and non-numeric text both give 0, which REQUIRE_HTTP_PEERS takes as a missing server.
int PortFromEnvironment(const char* name) {
    const char* text = getenv(name);
    return text ? atoi(text) : 0;
}

// Winsock counts start-ups per process, so ending this session leaves one held by a living
// RefusingPort intact.
class WinsockSession {
public:
    WinsockSession() { m_ok = WSAStartup(MAKEWORD(2, 2), &m_data) == 0; }
    ~WinsockSession() { if (m_ok) WSACleanup(); }
    bool Ok() const { return m_ok; }

private:
    WSADATA m_data;
    bool m_ok;
};

sockaddr_in Loopback(int port) {
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

}  // namespace

int NginxPort() { return PortFromEnvironment("BRENVOX_NGINX_PORT"); }
int TestServerPort() { return PortFromEnvironment("BRENVOX_HTTP_PORT"); }

CStringW UrlOn(int port, const char* path) {
    CStringW url;
    // The path is an argument, not part of the format, so an escape such as %20 in it passes
    // through unchanged.
    url.Format(L"http://127.0.0.1:%d%S", port, path);
    return url;
}

RefusingPort::RefusingPort() : m_socket(INVALID_SOCKET), m_winsock(false), m_number(0) {
    WSADATA data;
    m_winsock = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    if (!m_winsock) return;
    m_socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (m_socket == INVALID_SOCKET) return;
    // Port 0 lets the system pick a free port; getsockname then reads back which one it was. Any
    // failure on the way leaves m_number at 0.
    sockaddr_in address = Loopback(0);
    int length = sizeof(address);
    if (bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        m_number = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort() {
    // The socket must be closed before WSACleanup ends the Winsock use it depends on.
    if (m_socket != INVALID_SOCKET) closesocket(m_socket);
    if (m_winsock) WSACleanup();
}

std::map<std::string, std::string> ReadManifest() {
    std::map<std::string, std::string> digests;
    std::ifstream manifest(CW2A(testbed::FixturesFolder(L"http") + L"\\MD5SUMS"));
    // Pairs are split at white space, so a listed name must contain none.
    std::string digest, name;
    while (manifest >> digest >> name) digests[name] = digest;
    return digests;
}

std::string FileMd5(const wchar_t* path) {
    // Sharing only reads makes the open fail while another handle has the file open for writing,
    // so the result is then empty.
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::string();
    HCRYPTPROV provider = 0;
    HCRYPTHASH hash = 0;
    std::string hex;
    if (CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT) &&
        CryptCreateHash(provider, CALG_MD5, 0, 0, &hash)) {
        // Static to keep 64 KiB off the stack; calls from two threads must therefore not overlap.
        static char buffer[1 << 16];
        DWORD read = 0;
        bool ok = true;
        while (ok && ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0)
            ok = CryptHashData(hash, reinterpret_cast<BYTE*>(buffer), read, 0) != FALSE;
        BYTE digest[16];
        DWORD length = sizeof(digest);
        if (ok && CryptGetHashParam(hash, HP_HASHVAL, digest, &length, 0)) {
            // Two digits and the terminator. The zero padding matters: byte 0x0a must give "0a" to
            // match the manifest's digest.
            char text[3];
            for (DWORD i = 0; i < length; ++i) {
                snprintf(text, sizeof(text), "%02x", digest[i]);
                hex += text;
            }
        }
    }
    if (hash) CryptDestroyHash(hash);
    if (provider) CryptReleaseContext(provider, 0);
    CloseHandle(file);
    return hex;
}

bool FileExists(const wchar_t* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

LONGLONG FileSize(const wchar_t* path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return -1;
    // The cast comes before the shift, as the high half is only 32 bits wide: high 1 and low 5
    // give 4294967301.
    return (static_cast<LONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool WriteFileBytes(const wchar_t* path, const std::string& bytes) {
    return testbed::WriteFileBytes(path, bytes.data(), bytes.size());
}

CStringW FreshScratchFolder(const char* name) {
    return testbed::FreshFolder(CStringW(L"http-") + CStringW(name)) + L"\\";
}

bool HttpGetBody(int port, const std::string& path, std::string& body) {
    body.clear();
    WinsockSession session;
    if (!session.Ok()) return false;
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return false;
    sockaddr_in address = Loopback(port);
    std::string answer;
    if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
        // An HTTP/1.0 request without keep-alive has the server close the connection after the
        // answer, which is what ends the receive loop below.
        const std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        if (send(s, request.data(), static_cast<int>(request.size()), 0) == static_cast<int>(request.size())) {
            char buffer[4096];
            for (int got; (got = recv(s, buffer, sizeof(buffer), 0)) > 0;) answer.append(buffer, got);
        }
    }
    closesocket(s);
    // The first blank line separates head and body. In "HTTP/1.1 200 OK" the first seven
    // characters fit either minor version and the status starts at index 9.
    const size_t split = answer.find("\r\n\r\n");
    // "HTTP/1.x 200 ..."
    if (split == std::string::npos || answer.compare(0, 7, "HTTP/1.") != 0 || answer.compare(9, 3, "200") != 0)
        return false;
    body = answer.substr(split + 4);
    return true;
}

int RecordCount(const std::string& name) {
    std::string body;
    // -1 keeps a failed query apart from a true count of 0.
    return HttpGetBody(TestServerPort(), "/posts/" + name + "/count", body) ? atoi(body.c_str()) : -1;
}

std::string RecordHead(const std::string& name, int number) {
    std::string body;
    // The result can be ignored because HttpGetBody clears the body first: a failed query returns
    // an empty head.
    HttpGetBody(TestServerPort(), "/posts/" + name + "/" + std::to_string(number) + ".head", body);
    return body;
}

std::string UniqueName(const char* stem) {
    // Process ids and clocks repeat across the test beds' Wine sessions,
    // which share the test server: only random bits keep names apart.
    HCRYPTPROV provider = 0;
    unsigned char bytes[8] = {0};
    bool random = CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT) &&
                  CryptGenRandom(provider, sizeof(bytes), bytes);
    if (provider) CryptReleaseContext(provider, 0);
    if (!random) {
        fprintf(stderr, "UniqueName: no random bytes (error %lu)\n", GetLastError());
        // Going on would use the zeroed bytes and give every such process the same name.
        abort();
    }
    std::ostringstream name;
    name << stem << '-' << std::hex;
    // Shifting and masking promote the byte to int, so it prints as two hex digits, not as a
    // character: 0x0f gives "0f". Eight bytes make 16 digits.
    for (unsigned char byte : bytes) name << (byte >> 4) << (byte & 15);
    return name.str();
}

bool WaitUntil(const std::function<bool()>& condition, DWORD milliseconds) {
    const DWORD kPollMs = 20;
    const DWORD start = GetTickCount();
    for (;;) {
        if (condition()) return true;
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // is 32 ms. The condition is tested first, so even a limit of 0 checks it once.
        if (GetTickCount() - start >= milliseconds) return false;
        Sleep(kPollMs);
    }
}

HeldTransfer::HeldTransfer(const char* stem) : m_name(UniqueName(stem)) {}

// Also runs after a test's own Release, so the server may be asked twice; the answer is ignored
// here.
HeldTransfer::~HeldTransfer() { Release(); }

std::string HeldTransfer::Fault(LONGLONG holdAt) const {
    std::string fault = "/fault/hold/" + m_name;
    // 0 is a real position and is sent; only a negative value leaves the place to the server.
    if (holdAt >= 0) fault += "/fault/holdat/" + std::to_string(holdAt);
    return fault;
}

bool HeldTransfer::Release() {
    std::string body;
    return HttpGetBody(TestServerPort(), "/release/" + m_name, body) && body == "released\n";
}

int HeldTransfer::Waiting() const {
    // "held=<H> waiting=<W> released=<0|1>"
    std::string body;
    if (!HttpGetBody(TestServerPort(), "/holds/" + m_name, body)) return -1;
    const size_t at = body.find("waiting=");
    // 8 is the length of "waiting=". For "held=1 waiting=2 released=0" atoi starts at the 2 and
    // stops at the blank.
    return at == std::string::npos ? -1 : atoi(body.c_str() + at + 8);
}

bool HeldTransfer::WaitUntilHeld(DWORD milliseconds) const {
    // An unreadable answer (-1) counts as not held yet, so the query is repeated until the time is
    // up.
    return WaitUntil([this] { return Waiting() > 0; }, milliseconds);
}

}  // namespace httptest
