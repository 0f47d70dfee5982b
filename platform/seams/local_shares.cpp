/*
 * Asks Windows for the names, addresses, mapped drives and shared folders through which a network
 * path can lead back to this machine. Callers reach the four queries through one pointer, which
 * starts at a static system-backed object and can be swapped. The queries keep no state between
 * calls, and each clears its output first, so a failure leaves it empty instead of holding an old
 * answer.
 */
#include "local_shares.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <lmcons.h>
#include <lmerr.h>
#include <lmapibuf.h>
#include <lmshare.h>
#include <winnetwk.h>

#include <cstring>

namespace {

// The share types that stand for a folder (STYPE_DISKTREE), with or
// without the administrative and temporary bits above the type.
const DWORD kShareTypeMask = 0xFF;

BOOL ComputerName(COMPUTER_NAME_FORMAT format, CStringW& name) {
    DWORD size = 0;
    // This call has no buffer and is meant to fail: it only stores the needed length, terminator
    // included, in size. A size still at zero means there is no name to fetch.
    GetComputerNameExW(format, nullptr, &size);
    if (size == 0 || size > 1024) return FALSE;
    std::vector<wchar_t> buffer(size + 1, 0);
    if (!GetComputerNameExW(format, &buffer[0], &size)) return FALSE;
    name = &buffer[0];
    return !name.IsEmpty();
}

class RealLocalShares : public ILocalShares {
public:
    void OwnNames(std::vector<CStringW>& names) override {
        names.clear();
        const COMPUTER_NAME_FORMAT formats[] = {ComputerNameNetBIOS, ComputerNameDnsHostname,
                                                ComputerNameDnsFullyQualified};
        for (COMPUTER_NAME_FORMAT format : formats) {
            CStringW name;
            // Duplicates are kept: without a DNS suffix the full name equals the host name.
            if (ComputerName(format, name)) names.push_back(name);
        }
    }

    void OwnAddresses(std::vector<OwnAddress>& addresses) override {
        addresses.clear();
        WSADATA data;
        if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return;
        char host[256] = {0};
        addrinfo hints = {};
        hints.ai_family = AF_UNSPEC;
        addrinfo* found = nullptr;
        // The last byte of host is never offered to gethostname, so the zero fill terminates even
        // a cut-off name.
        if (gethostname(host, sizeof(host) - 1) == 0 && getaddrinfo(host, nullptr, &hints, &found) == 0) {
            for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
                const BYTE* bytes = nullptr;
                size_t length = 0;
                if (entry->ai_family == AF_INET && entry->ai_addrlen >= sizeof(sockaddr_in)) {
                    bytes = reinterpret_cast<const BYTE*>(&reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr);
                    length = 4;
                } else if (entry->ai_family == AF_INET6 && entry->ai_addrlen >= sizeof(sockaddr_in6)) {
                    bytes = reinterpret_cast<const BYTE*>(&reinterpret_cast<const sockaddr_in6*>(entry->ai_addr)->sin6_addr);
                    length = 16;
                }
                // The bytes are copied here because they point into the list that freeaddrinfo
                // releases below.
                if (bytes) addresses.push_back(OwnAddress(bytes, bytes + length));
            }
            freeaddrinfo(found);
        }
        WSACleanup();
    }

    BOOL MappedDrive(const wchar_t* drive, CStringW& remote) override {
        remote.Empty();
        if (!drive || !*drive) return FALSE;
        DWORD length = MAX_PATH + 1;
        for (int attempt = 0; attempt < 3; ++attempt) {
            std::vector<wchar_t> buffer(length + 1, 0);
            // On ERROR_MORE_DATA the call puts the needed length into length, and the next attempt
            // allocates by it; three attempts bound the loop if the mapping keeps changing.
            const DWORD result = WNetGetConnectionW(drive, &buffer[0], &length);
            if (result == NO_ERROR) {
                remote = &buffer[0];
                return !remote.IsEmpty();
            }
            if (result != ERROR_MORE_DATA) return FALSE;
        }
        return FALSE;
    }

    BOOL SharedFolder(const wchar_t* share, CStringW& folder) override {
        folder.Empty();
        if (!share || !*share) return FALSE;
        LPBYTE buffer = nullptr;
        const NET_API_STATUS status =
            NetShareGetInfo(nullptr, const_cast<LMSTR>(share), 2, &buffer);
        if (status != NERR_Success || !buffer) {
            if (buffer) NetApiBufferFree(buffer);
            return FALSE;
        }
        const SHARE_INFO_2* info = reinterpret_cast<const SHARE_INFO_2*>(buffer);
        // The mask drops the high flag bits: an administrative share has type 0x80000000, which
        // masks to 0, STYPE_DISKTREE. A printer queue, type 1, leaves folder empty and so gives
        // FALSE.
        if ((info->shi2_type & kShareTypeMask) == STYPE_DISKTREE && info->shi2_path) folder = info->shi2_path;
        NetApiBufferFree(buffer);
        return !folder.IsEmpty();
    }
};

RealLocalShares g_realShares;
ILocalShares* g_shares = &g_realShares;

}  // namespace

ILocalShares& LocalShares() { return *g_shares; }
void SetLocalShares(ILocalShares* shares) { g_shares = shares ? shares : &g_realShares; }
