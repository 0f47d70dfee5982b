// The echo probe against the loopback address (the test bed runs as root,
// so Wine may send ICMP). No other host is ever asked.
#include <gtest/gtest.h>

#include "inspect/ping_probe.h"

using velmarch::PingProbe;

TEST(PingProbe, LoopbackAnswersEveryRequest) {
    const char* defaults[] = {"Ping.exe", "127.0.0.1"};
    EXPECT_EQ(2, PingProbe(2, defaults));
    const char* three[] = {"Ping.exe", "127.0.0.1", "3"};
    EXPECT_EQ(3, PingProbe(3, three));
    // Bytes and time-out are read but every request is the same.
    const char* all[] = {"Ping.exe", "127.0.0.1", "1", "4000", "1"};
    EXPECT_EQ(1, PingProbe(5, all));
}

TEST(PingProbe, HostNamesAreResolvedFirst) {
    const char* local[] = {"Ping.exe", "localhost"};
    EXPECT_EQ(2, PingProbe(2, local));
}

TEST(PingProbe, WrongArgumentCountsOnlyPrintTheUsage) {
    const char* arguments[] = {"Ping.exe", "127.0.0.1", "1", "32", "200", "extra"};
    EXPECT_EQ(0, PingProbe(1, arguments));
    EXPECT_EQ(0, PingProbe(6, arguments));
    EXPECT_EQ(0, PingProbe(0, nullptr));
}

TEST(PingProbe, NoRequestsNoReplies) {
    const char* none[] = {"Ping.exe", "127.0.0.1", "0"};
    EXPECT_EQ(0, PingProbe(3, none));
}
