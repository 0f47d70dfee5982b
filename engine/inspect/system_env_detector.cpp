/*
 * Collects the facts about the machine into m_environment for one shared detector object. Init
 * runs the steps in order: hardware rows, volumes, partition style, Windows version, bitness,
 * network check, host name. A failure in the hardware or partition style step ends the run at
 * once, while a failed network check or host name lookup does not change the result. The record is
 * not reset between runs, so a shortened run leaves older values in the later fields. SetCancel
 * and SetPingTries use interlocked writes, as they may come from another thread during the network
 * check.
 */
#include "inspect/system_env_detector.h"

#include <winsock2.h>

#include "inspect/cpu_info_reader.h"
#include "inspect/disk_drive_info.h"
#include "inspect/disk_facts.h"
#include "inspect/logical_disk_info.h"
#include "inspect/memory_card_info.h"
#include "inspect/network_card_info.h"
#include "inspect/os_version.h"
#include "inspect/ping_probe.h"
#include "seams/machine_facts.h"
#include "system/async_log.h"

namespace velmarch {

namespace {

const char kInitName[] = "velmarch::SystemEnvDetector::Init";
const char kDefaultProbeHost[] = "www.baidu.com";

SystemEnvDetector* volatile g_detector = nullptr;

}  // namespace

SystemEnvDetector* SystemEnvDetector::GetInstance() {
    if (!g_detector) {
        SystemEnvDetector* built = new SystemEnvDetector();
        // Several threads may build a detector at the same time, but only the one that still finds
        // null here publishes its own.
        if (InterlockedCompareExchangePointer(reinterpret_cast<PVOID volatile*>(&g_detector), built, nullptr))
            delete built;  // another thread was first
    }
    return g_detector;
}

void SystemEnvDetector::ReleaseInstance() {
    // The pointer is taken out before the object is deleted, so of two concurrent calls only one
    // gets it. A later GetInstance builds a new detector with default settings.
    SystemEnvDetector* detector = static_cast<SystemEnvDetector*>(
        InterlockedExchangePointer(reinterpret_cast<PVOID volatile*>(&g_detector), nullptr));
    if (!detector) return;
    detector->Uninit();
    delete detector;
}

SystemEnvDetector::SystemEnvDetector()
    : m_cancel(0), m_pingTries(kDefaultPingTries), m_probeHost(kDefaultProbeHost), m_probe(&PingProbe) {}

void SystemEnvDetector::SetProbeHost(const char* host) { m_probeHost = host ? host : kDefaultProbeHost; }

void SystemEnvDetector::SetNetworkProbe(NetworkProbe probe) { m_probe = probe ? probe : &PingProbe; }

BOOL SystemEnvDetector::Init() {
    g_log.PrintA("[---begin %s---]", kInitName);
    BOOL ok = _Inspect();
    g_log.PrintA("[---end---] %s", kInitName);
    return ok;
}

BOOL SystemEnvDetector::_Inspect() {
    std::vector<anti_cheat::LogicalDiskRow> volumes;
    // The volumes go through a local list because they enter the record only after their device
    // numbers are looked up.
    if (!_ReadHardware(volumes)) return FALSE;
    _AddVolumes(volumes);

    if (!QueryPartitionStyleMbr(m_environment.isMbr)) {
        g_log.PrintA("<failed> check disk style[mbr/gpt] failed");
        return FALSE;
    }
    // Set only after a successful read and not cleared by a later failure, so isMbr from an
    // earlier run stays marked as valid.
    m_environment.diskStyleRead = TRUE;
    m_environment.osVersion = GetOsVersionId();
    m_environment.isNative64 = _IsNative64();
    m_environment.isWow64 = _IsWow64();
    m_environment.networkOk = _CheckNetwork();
    // The result is ignored: without Winsock the address and host name keep their earlier values
    // and the inspection still succeeds.
    _GetHostNameAndIp();
    return TRUE;
}

BOOL SystemEnvDetector::_ReadHardware(std::vector<anti_cheat::LogicalDiskRow>& volumes) {
    if (anti_cheat::CpuInfoReader::GetCpuInfo(m_environment.cpu) < 0) {
        g_log.PrintA("<failed> get cpu info failed");
        return FALSE;
    }
    anti_cheat::CGetMemoryCardInfo memory;
    if (FAILED(memory.GetMemoryInfo(m_environment.memory))) {
        g_log.PrintA("<failed> get memory info failed");
        return FALSE;
    }
    anti_cheat::CGetNetWorkCardInfo network;
    std::vector<anti_cheat::NetworkCardRow> cards;
    if (FAILED(network.GetNetworkCards(cards))) {
        g_log.PrintA("<failed> get network card info failed");
        return FALSE;
    }
    // A machine without a matching adapter is no failure; networkCard then keeps what it held.
    if (!cards.empty()) m_environment.networkCard = cards.front();

    anti_cheat::CGetDiskDriveInfo disks;
    // Stricter than FAILED: a success code other than S_OK also ends the inspection, here and for
    // the logical disks.
    if (disks.GetDiskDrives(m_environment.diskDrives) != S_OK) {
        g_log.PrintA("<failed> get disk drive info failed");
        return FALSE;
    }
    anti_cheat::CGetLogicalDiskInfo logical;
    if (logical.GetLogicalDisks(volumes) != S_OK) {
        g_log.PrintA("<failed> get logic disk info failed");
        return FALSE;
    }
    return TRUE;
}

// A volume whose numbers cannot be read (locked, or not a disk volume) is
// left out; only the volumes that the boot preparation looks for matter,
// and it reports a missing one itself.
void SystemEnvDetector::_AddVolumes(const std::vector<anti_cheat::LogicalDiskRow>& volumes) {
    // A re-detect run lists the volumes anew instead of adding them again.
    m_environment.logicalDisks.clear();
    for (const anti_cheat::LogicalDiskRow& volume : volumes) {
        LogicalDiskEntry entry = {};
        // Assigns only the LogicalDiskRow part of the entry; the three device numbers follow once
        // they have been read.
        static_cast<anti_cheat::LogicalDiskRow&>(entry) = volume;
        STORAGE_DEVICE_NUMBER number;
        if (!QueryVolumeDeviceNumber(volume.DeviceID, number)) {
            g_log.PrintA("<failed> get logic disk portion number failed");
            continue;
        }
        entry.deviceType = number.DeviceType;
        entry.deviceNumber = number.DeviceNumber;
        entry.partitionNumber = number.PartitionNumber;
        m_environment.logicalDisks.push_back(entry);
    }
}

BOOL SystemEnvDetector::_IsNative64() {
    WORD architecture = MachineFacts().NativeProcessorArchitecture();
    return architecture == PROCESSOR_ARCHITECTURE_AMD64 || architecture == PROCESSOR_ARCHITECTURE_IA64;
}

BOOL SystemEnvDetector::_IsWow64() {
    BOOL isWow64 = FALSE;
    // Both must hold: the query has to succeed and the flag it returns has to be set.
    return MachineFacts().Wow64Process(isWow64) && isWow64;
}

BOOL SystemEnvDetector::_CheckNetwork() {
    // The count of 2 passed below leaves out the closing null. PingProbe then uses its default of
    // 2 requests.
    const char* arguments[] = {"Ping.exe", m_probeHost, nullptr};
    // m_cancel is read between probe runs only, so a run in progress is finished first. With 5
    // tries, 2 requests each and kPingWaitMs of 1000, unanswered echoes can take about 10 seconds,
    // name lookups not included. Nothing here resets m_cancel: while it is set, the check returns
    // FALSE without probing.
    for (LONG run = 0; run < m_pingTries && m_cancel == 0; ++run) {
        int replies = m_probe(2, arguments);
        // 0 and -1, the probe's results for no reply and for failure, lead to the next try.
        if (replies >= 1 && replies <= 4) return TRUE;
    }
    return FALSE;
}

BOOL SystemEnvDetector::_GetHostNameAndIp() {
    WSADATA data;
    if (WSAStartup(MAKEWORD(1, 1), &data) != 0) return FALSE;
    char name[256] = {0};
    // One byte less than the array is offered, so the last zero always ends the name. On failure
    // the name is emptied rather than left half written.
    if (gethostname(name, sizeof(name) - 1) != 0) name[0] = '\0';
    CStringA ip;
    hostent* entry = gethostbyname(name);
    if (entry && entry->h_addrtype == AF_INET && entry->h_addr_list && entry->h_addr_list[0]) {
        in_addr address;
        memcpy(&address, entry->h_addr_list[0], sizeof(address));
        ip = inet_ntoa(address);
    }
    // The address stays empty when the lookup gives no IPv4 entry, and the host name is stored all
    // the same.
    m_environment.ip = ATL::ToWide(ip, CP_ACP);
    m_environment.hostName = ATL::ToWide(name, CP_ACP);
    WSACleanup();
    return TRUE;
}

}  // namespace velmarch
