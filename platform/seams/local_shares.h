// What a network path that leads back to this machine stands for: the
// names and addresses the machine answers to, the share a drive letter is
// mapped to, and the local folder behind a share of this machine. Wine
// keeps no share table of its own and maps no drive to a share, so tests
// put their own machine behind this seam; the shipped program always asks
// Windows. Each operation is one query: deciding whether a path is this
// machine's is the caller's, where it can be tested.
#pragma once

#include <windows.h>

#include <vector>

#include "cstring.h"

// One address of this machine in network byte order: 4 bytes for IPv4, 16
// for IPv6.
typedef std::vector<BYTE> OwnAddress;

class ILocalShares {
public:
    virtual ~ILocalShares() {}

    // The names this machine answers to, those that can be read: its
    // NetBIOS name and its DNS host and full names (GetComputerNameExW).
    virtual void OwnNames(std::vector<CStringW>& names) = 0;
    // This machine's own addresses, as its host name resolves (getaddrinfo).
    virtual void OwnAddresses(std::vector<OwnAddress>& addresses) = 0;
    // WNetGetConnectionW: the network path a drive such as "Z:" is mapped
    // to ("\\server\share"). FALSE for a drive that is not mapped.
    virtual BOOL MappedDrive(const wchar_t* drive, CStringW& remote) = 0;
    // NetShareGetInfo (level 2) on this machine: the local folder that a
    // share such as "SharedDocs" stands for. FALSE when it cannot be told.
    virtual BOOL SharedFolder(const wchar_t* share, CStringW& folder) = 0;
};

// The local shares in force: the real ones unless a test installed its own.
ILocalShares& LocalShares();
// Installs a replacement (null puts the real shares back). Not thread-safe:
// tests call it before anything asks.
void SetLocalShares(ILocalShares* shares);
