// The peers of the HTTP tests: nginx and the project's fault-injecting test
// server (both started by tools/services.sh), the host-made digests of the
// files they serve, and a scratch folder per test on the data drive.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <string>

#include "cstring.h"

namespace httptest {

// Ports from BRENVOX_NGINX_PORT / BRENVOX_HTTP_PORT; 0 when not set.
int NginxPort();
int TestServerPort();

// "http://127.0.0.1:<port><path>"; path starts with '/'.
CStringW UrlOn(int port, const char* path);

// A port on 127.0.0.1 that refuses every connection for as long as the
// object lives. The port stays bound to a socket that never listens: a port
// let go would be free for any listener, another test bed's included, to
// take before the test's connection comes.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    // 0 when no port could be had.
    int Number() const { return m_number; }

private:
    UINT_PTR m_socket;  // a SOCKET; winsock2.h stays out of this header
    bool m_winsock;
    int m_number;
};

// name -> lowercase hex MD5, from the fixtures' MD5SUMS (made on the host).
std::map<std::string, std::string> ReadManifest();

// MD5 of a file as lowercase hex (the system's own MD5); empty when unreadable.
std::string FileMd5(const wchar_t* path);
bool FileExists(const wchar_t* path);
LONGLONG FileSize(const wchar_t* path);  // -1 when missing
bool WriteFileBytes(const wchar_t* path, const std::string& bytes);

// An empty scratch folder of this test, with a trailing backslash.
CStringW FreshScratchFolder(const char* name);

// A plain HTTP/1.0 GET over a socket of its own, independent of the code
// under test: the body of a 200 answer, or false.
bool HttpGetBody(int port, const std::string& path, std::string& body);

// What the test server recorded for a record/<name> fault, in order.
int RecordCount(const std::string& name);
std::string RecordHead(const std::string& name, int number);
// A name no other test process uses.
std::string UniqueName(const char* stem);

// Checks the condition until it holds or the time is up (then false); for
// states no event announces, such as the server's or a file's.
bool WaitUntil(const std::function<bool()>& condition, DWORD milliseconds);

// A transfer the test server holds part way (the hold/<NAME> fault) until
// the test releases it: a transfer that lasts exactly as long as the test
// needs. Released at the latest when the object goes, so no answer of the
// server outlives the test.
class HeldTransfer {
public:
    explicit HeldTransfer(const char* stem);
    ~HeldTransfer();
    HeldTransfer(const HeldTransfer&) = delete;
    HeldTransfer& operator=(const HeldTransfer&) = delete;

    // The faults to put in front of a served path ("/fault/hold/<name>"):
    // the body stops halfway, or after holdAt bytes when given.
    std::string Fault(LONGLONG holdAt = -1) const;
    bool Release();
    // How many answers wait at the hold now; -1 when the server says
    // nothing readable.
    int Waiting() const;
    // Waits until an answer waits at the hold.
    bool WaitUntilHeld(DWORD milliseconds) const;

private:
    std::string m_name;
};

}  // namespace httptest
