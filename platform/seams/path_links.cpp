#include "path_links.h"

#include <winioctl.h>

#include <vector>

namespace {

// The reparse data of the two link kinds as FSCTL_GET_REPARSE_POINT returns
// it: the user-mode headers leave the record out.
struct ReparseNames {
    USHORT substituteOffset;
    USHORT substituteLength;
    USHORT printOffset;
    USHORT printLength;
};

struct ReparseHeader {
    ULONG tag;
    USHORT dataLength;
    USHORT reserved;
    ReparseNames names;
};

// Both layouts are fixed by the file system, whatever the build's bitness:
// the mount point's names start right after the name offsets, the link's
// after one more flags word.
static_assert(sizeof(ReparseHeader) == 16, "reparse header and name offsets");
const size_t kMountPointNamesAt = 16;
const size_t kSymbolicFlagsAt = 16;
const size_t kSymbolicNamesAt = 20;

// Past MAX_PATH and with names ending in a dot or a blank the file API
// needs the extended form.
CStringW ExtendedForm(const wchar_t* path) {
    CStringW text(path);
    if (text.GetLength() >= 3 && text[1] == L':' && text[2] == L'\\') return L"\\\\?\\" + text;
    return text;
}

BOOL ReadReparseData(const CStringW& path, std::vector<BYTE>& data) {
    // No access is asked: the query is allowed on any handle, and a folder
    // that refuses listing (the legacy junctions in a profile) still opens.
    HANDLE handle = CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return FALSE;
    data.assign(MAXIMUM_REPARSE_DATA_BUFFER_SIZE, 0);
    DWORD returned = 0;
    const BOOL ok = DeviceIoControl(handle, FSCTL_GET_REPARSE_POINT, nullptr, 0, &data[0],
                                    MAXIMUM_REPARSE_DATA_BUFFER_SIZE, &returned, nullptr);
    CloseHandle(handle);
    if (!ok || returned < sizeof(ReparseHeader)) return FALSE;
    data.resize(returned);
    return TRUE;
}

// The substitute name, checked to lie within what the query returned.
BOOL SubstituteName(const std::vector<BYTE>& data, size_t namesAt, CStringW& name) {
    const ReparseHeader* header = reinterpret_cast<const ReparseHeader*>(&data[0]);
    const size_t start = namesAt + header->names.substituteOffset;
    const size_t length = header->names.substituteLength;
    if (length == 0 || length % sizeof(wchar_t) != 0 || start + length > data.size()) return FALSE;
    name = CStringW(reinterpret_cast<const wchar_t*>(&data[start]), static_cast<int>(length / sizeof(wchar_t)));
    return TRUE;
}

class RealPathLinks : public IPathLinks {
public:
    BOOL DriveTarget(const wchar_t* drive, CStringW& target) override {
        target.Empty();
        if (!drive || !*drive) return FALSE;
        for (DWORD size = MAX_PATH + 8; size <= 32768; size *= 2) {
            std::vector<wchar_t> buffer(size, 0);
            if (QueryDosDeviceW(drive, &buffer[0], size)) {
                target = &buffer[0];
                return !target.IsEmpty();
            }
            if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return FALSE;
        }
        return FALSE;
    }

    PathLinkKind Link(const wchar_t* path, CStringW& target) override {
        target.Empty();
        if (!path || !*path) return PATH_LINK_MISSING;
        const CStringW extended = ExtendedForm(path);
        const DWORD attributes = GetFileAttributesW(extended);
        if (attributes == INVALID_FILE_ATTRIBUTES) return PATH_LINK_MISSING;
        if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return PATH_LINK_NONE;
        std::vector<BYTE> data;
        if (!ReadReparseData(extended, data)) return PATH_LINK_NONE;
        const ULONG tag = reinterpret_cast<const ReparseHeader*>(&data[0])->tag;
        if (tag == IO_REPARSE_TAG_MOUNT_POINT)
            return SubstituteName(data, kMountPointNamesAt, target) ? PATH_LINK_MOUNT_POINT : PATH_LINK_NONE;
        if (tag != IO_REPARSE_TAG_SYMLINK || data.size() < kSymbolicNamesAt) return PATH_LINK_NONE;
        ULONG flags = 0;
        CopyMemory(&flags, &data[kSymbolicFlagsAt], sizeof(flags));
        if (!SubstituteName(data, kSymbolicNamesAt, target)) return PATH_LINK_NONE;
        return (flags & SYMLINK_FLAG_RELATIVE) ? PATH_LINK_SYMBOLIC_RELATIVE : PATH_LINK_SYMBOLIC;
    }
};

RealPathLinks g_realLinks;
IPathLinks* g_links = &g_realLinks;

}  // namespace

IPathLinks& PathLinks() { return *g_links; }
void SetPathLinks(IPathLinks* links) { g_links = links ? links : &g_realLinks; }
