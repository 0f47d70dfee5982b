/*
 * Finds out whether a network path leads back to this machine and, if so, which local folder it
 * means. VLLocalPathOfShare splits the path into server, share and rest, lets VLIsThisMachine
 * judge the server, then puts the shared folder in place of server and share. The server may be
 * written as a name or as an address in several notations, so addresses are first parsed into
 * plain bytes, 4 for IPv4 and 16 for IPv6, and compared in that form.
 */
#include "vl_own_share.h"

#include <algorithm>
#include <vector>

#include "seams/local_shares.h"

namespace {

const wchar_t kIpv6LiteralSuffix[] = L".ipv6-literal.net";

int DigitValue(wchar_t ch, int base) {
    int value = -1;
    if (ch >= L'0' && ch <= L'9') value = ch - L'0';
    else if (ch >= L'a' && ch <= L'f') value = ch - L'a' + 10;
    else if (ch >= L'A' && ch <= L'F') value = ch - L'A' + 10;
    // A digit too large for the base fails too: '8' in an octal part gives -1.
    return value < base ? value : -1;
}

// One part of a dotted IPv4 address: decimal, octal after a leading 0,
// hexadecimal after 0x. FALSE past the limit or for anything else.
BOOL ParseIpv4Part(const CString& text, ULONGLONG limit, ULONGLONG& value) {
    if (text.IsEmpty()) return FALSE;
    int base = 10, start = 0;
    if (text.GetLength() > 1 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X')) {
        base = 16;
        start = 2;
        if (text.GetLength() == 2) return FALSE;
    } else if (text[0] == L'0') {
        // A lone "0" also comes here and gives 0; "010" gives 8.
        base = 8;
    }
    value = 0;
    for (int i = start; i < text.GetLength(); ++i) {
        const int digit = DigitValue(text[i], base);
        if (digit < 0) return FALSE;
        value = value * base + digit;
        // Testing after each digit keeps value at or below the limit, at most 0xFFFFFFFF, before
        // the next multiplication, so a long text cannot overflow the 64 bits.
        if (value > limit) return FALSE;
    }
    return TRUE;
}

// "a.b.c.d", "a.b.c", "a.b" or "a", the last part filling the bytes left.
BOOL ParseIpv4(const CString& text, OwnAddress& address) {
    std::vector<CString> parts;
    for (int start = 0;;) {
        const int dot = text.Find(L'.', start);
        parts.push_back(dot < 0 ? text.Mid(start) : text.Mid(start, dot - start));
        if (dot < 0) break;
        start = dot + 1;
    }
    if (parts.size() > 4) return FALSE;
    ULONGLONG value = 0;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        ULONGLONG part = 0;
        if (!ParseIpv4Part(parts[i], 0xFF, part)) return FALSE;
        value = (value << 8) | part;
    }
    // "127.1" has two parts, so the last one fills 8 * (5 - 2) = 24 bits and the result is
    // 127.0.0.1. A single number fills all 32.
    const unsigned lastBits = 8 * static_cast<unsigned>(5 - parts.size());
    ULONGLONG last = 0;
    if (!ParseIpv4Part(parts.back(), (1ull << lastBits) - 1, last)) return FALSE;
    value = (value << lastBits) | last;
    address.assign(4, 0);
    for (int i = 0; i < 4; ++i) address[i] = static_cast<BYTE>(value >> (24 - 8 * i));
    return TRUE;
}

// Groups of up to four hexadecimal digits separated by ':', one "::" for
// the zero groups left out.
BOOL ParseIpv6(const CString& text, OwnAddress& address) {
    std::vector<int> head, tail;
    std::vector<int>* groups = &head;
    BOOL compressed = FALSE;
    int i = 0;
    const int length = text.GetLength();
    // A leading "::" is taken here because the loop expects each group to start with a digit.
    if (text.Left(2) == L"::") {
        compressed = TRUE;
        groups = &tail;
        i = 2;
    }
    while (i < length) {
        int value = 0, digits = 0;
        // Up to five digits are read, one more than allowed, so that a group that is too long is
        // noticed and refused below.
        while (i < length && digits < 5 && DigitValue(text[i], 16) >= 0) {
            value = value * 16 + DigitValue(text[i], 16);
            ++digits;
            ++i;
        }
        if (digits == 0 || digits > 4) return FALSE;
        groups->push_back(value);
        if (i == length) break;
        if (text[i] != L':') return FALSE;
        ++i;
        if (i < length && text[i] == L':') {
            if (compressed) return FALSE;
            compressed = TRUE;
            groups = &tail;
            ++i;
        } else if (i == length) {
            return FALSE;
        }
    }
    const size_t count = head.size() + tail.size();
    // "::" has to stand for at least one group, hence at most 7 written ones; without it all 8
    // must be there.
    if (compressed ? count > 7 : count != 8) return FALSE;
    std::vector<int> all(head);
    // The zeros go between head and tail: for "fe80::1" the head grows from 1 group to 7, and the
    // tail adds the eighth.
    all.resize(8 - tail.size(), 0);
    all.insert(all.end(), tail.begin(), tail.end());
    address.assign(16, 0);
    for (int group = 0; group < 8; ++group) {
        address[2 * group] = static_cast<BYTE>(all[group] >> 8);
        address[2 * group + 1] = static_cast<BYTE>(all[group]);
    }
    return TRUE;
}

// "fe80--1s4.ipv6-literal.net": the address with '-' for ':' and 's'
// before the zone.
BOOL ParseIpv6Literal(const CString& server, OwnAddress& address) {
    const int suffixLength = static_cast<int>(wcslen(kIpv6LiteralSuffix));
    if (server.GetLength() <= suffixLength ||
        server.Right(suffixLength).CompareNoCase(kIpv6LiteralSuffix) != 0)
        return FALSE;
    CString text = server.Left(server.GetLength() - suffixLength);
    // 's' is no hexadecimal digit, so the first one can only start the zone. The zone is dropped:
    // "fe80--1s4" becomes "fe80::1".
    const int zone = text.FindOneOf(L"sS");
    if (zone >= 0) text = text.Left(zone);
    text.Replace(L'-', L':');
    return ParseIpv6(text, address);
}

// An IPv4 address written as IPv6 (::ffff:a.b.c.d) is that IPv4 address.
void UnwrapMappedIpv4(OwnAddress& address) {
    static const BYTE kMappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    if (address.size() == 16 && std::equal(kMappedPrefix, kMappedPrefix + 12, address.begin()))
        address.erase(address.begin(), address.begin() + 12);
}

BOOL IsLoopback(const OwnAddress& address) {
    if (address.size() == 4) return address[0] == 127;
    if (address.size() != 16) return FALSE;
    for (int i = 0; i < 15; ++i)
        if (address[i] != 0) return FALSE;
    return address[15] == 1;
}

// The server as a name is compared with: no WebDAV suffix, no trailing dot.
CString BareServer(const CString& server) {
    CString bare = server;
    const int at = bare.Find(L'@');
    // The cut comes before the dots are trimmed, so that "host.@8080" also ends as "host".
    if (at >= 0) bare = bare.Left(at);
    bare.TrimRight(L'.');
    return bare;
}

}  // namespace

BOOL VLIsNetworkPath(const CString& path) {
    return path.GetLength() > 2 && path[0] == L'\\' && path[1] == L'\\' && path[2] != L'?' && path[2] != L'.' &&
           path[2] != L'\\';
}

BOOL VLIsThisMachine(const CString& server) {
    const CString bare = BareServer(server);
    if (bare.IsEmpty()) return FALSE;
    if (bare.CompareNoCase(L"localhost") == 0) return TRUE;
    OwnAddress address;
    if (ParseIpv4(bare, address) || ParseIpv6Literal(bare, address)) {
        UnwrapMappedIpv4(address);
        if (IsLoopback(address)) return TRUE;
        std::vector<OwnAddress> own;
        LocalShares().OwnAddresses(own);
        for (OwnAddress& mine : own) {
            // Both sides are unwrapped, since 4 bytes never equal the 16 of the same address in
            // mapped form.
            UnwrapMappedIpv4(mine);
            if (mine == address) return TRUE;
        }
        // A server that parses as an address is settled here and is not compared with the
        // machine's names.
        return FALSE;
    }
    std::vector<CStringW> names;
    LocalShares().OwnNames(names);
    for (const CStringW& name : names) {
        CString own(name);
        own.TrimRight(L'.');
        if (!own.IsEmpty() && own.CompareNoCase(bare) == 0) return TRUE;
    }
    return FALSE;
}

VLShareWay VLLocalPathOfShare(const CString& path, CString& localPath) {
    // Emptied first, so the caller finds a path here only together with SHARE_LOCAL_FOLDER.
    localPath.Empty();
    // A path that names no server gets the same answer as a share elsewhere.
    if (!VLIsNetworkPath(path)) return SHARE_OF_ANOTHER_MACHINE;
    const int serverEnd = path.Find(L'\\', 2);
    const CString server = serverEnd < 0 ? path.Mid(2) : path.Mid(2, serverEnd - 2);
    if (!VLIsThisMachine(server)) return SHARE_OF_ANOTHER_MACHINE;
    if (serverEnd < 0) return SHARE_FOLDER_UNKNOWN;
    const int shareEnd = path.Find(L'\\', serverEnd + 1);
    const CString share = shareEnd < 0 ? path.Mid(serverEnd + 1) : path.Mid(serverEnd + 1, shareEnd - serverEnd - 1);
    const CString rest = shareEnd < 0 ? CString() : path.Mid(shareEnd);
    CStringW folder;
    if (share.IsEmpty() || !LocalShares().SharedFolder(share, folder) || folder.IsEmpty()) return SHARE_FOLDER_UNKNOWN;
    CString local(folder);
    // The folder's own trailing backslash goes because rest brings one: "D:\docs" and "\a.txt"
    // give "D:\docs\a.txt". With no rest one is added back, since a shared drive root cut to "C:"
    // would otherwise mean the current folder on that drive.
    local.TrimRight(L'\\');
    localPath = local + (rest.IsEmpty() ? CString(L"\\") : rest);
    return SHARE_LOCAL_FOLDER;
}
