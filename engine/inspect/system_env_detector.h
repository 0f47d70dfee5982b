// Machine inspection: one run per initialisation of the engine thread fills
// the SystemEnvInfo record, in a fixed order of steps.
#pragma once

#include <windows.h>

#include <vector>

#include "cstring.h"
#include "event_hub.h"
#include "inspect/system_env_info.h"

namespace velmarch {

class SystemEnvDetector : public VLEventDispatcher {
public:
    enum { kDefaultPingTries = 5 };
    // A probe with the command-line arguments of PingProbe.
    typedef int (*NetworkProbe)(int count, const char* const* arguments);

    static SystemEnvDetector* GetInstance();
    static void ReleaseInstance();

    // Runs the inspection; TRUE when no step failed. The fields filled
    // before a failing step keep their new values, the others what an
    // earlier run left.
    BOOL Init();
    void Uninit() {}

    const SystemEnvInfo& GetEnvInfo() const { return m_environment; }
    // Probe runs of the next network check (5 at first, 1 for a re-detect).
    void SetPingTries(int tries) { InterlockedExchange(&m_pingTries, tries); }
    // 1 ends the network check before its next probe run (set by the engine's
    // shutdown from another thread while Init may be running).
    void SetCancel(int cancel) { InterlockedExchange(&m_cancel, cancel); }

    // The host the network check pings: a well-known public web host unless
    // set (tests and the demo build use 127.0.0.1).
    void SetProbeHost(const char* host);
    // The probe the network check runs (null: PingProbe).
    void SetNetworkProbe(NetworkProbe probe);

private:
    SystemEnvDetector();
    ~SystemEnvDetector() override {}

    BOOL _Inspect();
    BOOL _ReadHardware(std::vector<anti_cheat::LogicalDiskRow>& volumes);
    void _AddVolumes(const std::vector<anti_cheat::LogicalDiskRow>& volumes);
    BOOL _IsNative64();
    BOOL _IsWow64();
    BOOL _CheckNetwork();
    BOOL _GetHostNameAndIp();

    SystemEnvInfo m_environment;
    volatile LONG m_cancel;
    volatile LONG m_pingTries;
    CStringA m_probeHost;
    NetworkProbe m_probe;
};

}  // namespace velmarch
