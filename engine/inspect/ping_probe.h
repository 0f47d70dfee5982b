// A command-line style ICMP echo probe: "ping r n b t" (remote host, number
// of echo requests, bytes to send, time-out in milliseconds).
#pragma once

namespace velmarch {

enum { kPingWaitMs = 1000 };

// The number of echo replies received (the first reply of a request with
// status success), 0 for a usage error or when ICMP is unavailable, -1 when
// the socket library fails or the host cannot be resolved. Messages go to
// the standard output, which a windowed program discards. Every request
// carries "Data Buffer" and waits kPingWaitMs, whatever b and t say.
int PingProbe(int count, const char* const* arguments);

}  // namespace velmarch
