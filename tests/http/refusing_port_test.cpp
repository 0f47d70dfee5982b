// The port a test is refused on stays its own while the test holds it: a
// listener, even one that asks to reuse addresses as servers do, cannot
// take it, and a connection to it is refused.
#include <winsock2.h>

#include <gtest/gtest.h>

#include "http_peers.h"

namespace {

struct Winsock {
    Winsock() { ok = WSAStartup(MAKEWORD(2, 2), &data) == 0; }
    ~Winsock() { if (ok) WSACleanup(); }
    WSADATA data;
    bool ok;
};

sockaddr_in LoopbackPort(int port) {
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// The error of binding a fresh socket to the port, 0 when it was bound.
// Which error Wine gives depends on the options, as on Windows.
int BindError(int port, bool reuseAddress) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return -1;
    const BOOL on = TRUE;
    if (reuseAddress) setsockopt(s, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof(on));
    const sockaddr_in address = LoopbackPort(port);
    const int error = bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 ? 0 : WSAGetLastError();
    closesocket(s);
    return error;
}

int ConnectError(int port) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return -1;
    const sockaddr_in address = LoopbackPort(port);
    const int error =
        connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 ? 0 : WSAGetLastError();
    closesocket(s);
    return error;
}

TEST(RefusingPort, RefusesAndNoListenerTakesItMeanwhile) {
    Winsock winsock;
    ASSERT_TRUE(winsock.ok);
    const httptest::RefusingPort port;
    ASSERT_NE(0, port.Number());
    EXPECT_GT(BindError(port.Number(), false), 0) << "a listener could take the port";
    EXPECT_GT(BindError(port.Number(), true), 0) << "a listener reusing addresses could take the port";
    EXPECT_EQ(WSAECONNREFUSED, ConnectError(port.Number()));
}

}  // namespace
