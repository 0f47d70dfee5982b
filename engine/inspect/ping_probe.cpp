/*
 * Pings one host in the style of a command-line tool and returns the number of successful replies.
 * PingProbe checks the arguments, starts Winsock, resolves the host to dotted text, opens an ICMP
 * handle and lets SendEchoes count the answers. After a successful WSAStartup each way out passes
 * through WSACleanup, because Winsock counts the two calls against each other.
 */
#include "inspect/ping_probe.h"

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>
#include <icmpapi.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace velmarch {

namespace {

const char kUsage[] =
    "Usage: ping r n b t\n"
    "  r - Remote host\n"
    "  n - Number of echo requests to send\n"
    "  b - Bytes to send\n"
    "  t - Timeout after these many milliseconds\n"
    "Example: ping www.baidu.com 2 32 200\n";

char kRequestData[] = "Data Buffer";

// Resolves the host to its first IPv4 address in dotted form; empty when
// it cannot.
bool ResolveDotted(const char* host, char (&dotted)[16]) {
    hostent* entry = gethostbyname(host);
    // gethostbyname may answer with another address family, and the copy below reads exactly four
    // bytes of an IPv4 address.
    if (!entry || entry->h_addrtype != AF_INET || !entry->h_addr_list || !entry->h_addr_list[0]) return false;
    in_addr address;
    memcpy(&address, entry->h_addr_list[0], sizeof(address));
    const char* text = inet_ntoa(address);
    if (!text) return false;
    lstrcpynA(dotted, text, sizeof(dotted));
    return true;
}

// Sends the echo requests; the replies that came back with success.
int SendEchoes(HANDLE icmp, IPAddr address, int requests) {
    // The documented minimum: one reply record, the request data and room
    // for an ICMP error message.
    std::vector<BYTE> reply(sizeof(ICMP_ECHO_REPLY) + sizeof(kRequestData) + 8, 0);
    int replies = 0;
    for (int i = 0; i < requests; ++i) {
        // The size sent is 12 bytes: the 11 characters of "Data Buffer" and the terminating null.
        DWORD answered = IcmpSendEcho(icmp, address, kRequestData, sizeof(kRequestData), nullptr, reply.data(),
                                      static_cast<DWORD>(reply.size()), kPingWaitMs);
        const ICMP_ECHO_REPLY* first = reinterpret_cast<const ICMP_ECHO_REPLY*>(reply.data());
        // The count is tested first because the buffer is shared by all requests and may still
        // hold the record of an earlier reply. A request adds at most one, however many replies it
        // drew.
        if (answered >= 1 && first->Status == IP_SUCCESS) ++replies;
    }
    return replies;
}

}  // namespace

int PingProbe(int count, const char* const* arguments) {
    // arguments[0] is the program name, so count 2 means a host alone and count 5 means all four
    // values.
    if (count < 2 || count > 5 || !arguments || !arguments[1]) {
        fputs(kUsage, stdout);
        return 0;
    }
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        printf("An error occured in WSAStartup operation: WSAGetLastError () = %d\n", WSAGetLastError());
        return -1;
    }
    const char* host = arguments[1];
    // atoi gives 0 for text that is not a number; with 0 or less no request is sent and the result
    // is 0.
    int requests = count > 2 ? atoi(arguments[2]) : 2;
    int bytes = count > 3 ? atoi(arguments[3]) : 32;
    int timeout = count > 4 ? atoi(arguments[4]) : 200;
    (void)bytes;    // The request is always "Data Buffer" ...
    (void)timeout;  // ... and always waits kPingWaitMs.

    char dotted[16] = {0};
    if (!ResolveDotted(host, dotted)) {
        printf("An error occured in gethostbyname operation: WSAGetLastError () = %d\n", WSAGetLastError());
        WSACleanup();
        return -1;
    }
    HANDLE icmp = IcmpCreateFile();
    if (icmp == INVALID_HANDLE_VALUE) {
        WSACleanup();
        return 0;
    }
    IPAddr address = inet_addr(dotted);
    int replies = address == INADDR_NONE ? 0 : SendEchoes(icmp, address, requests);
    IcmpCloseHandle(icmp);
    if (WSACleanup() != 0) {
        printf("An error occured in WSACleanup operation: WSAGetLastError () = %d\n", WSAGetLastError());
        return -1;
    }
    return replies;
}

}  // namespace velmarch
