/*
 * Checks, empties and fills one real drive, and can make the program see that drive as a fixed
 * NTFS disk. Filling measures the free space and writes the difference into one file, so nothing
 * else may write to the drive meanwhile. SmallDataDriveFacts stands in front of the drive facts in
 * force when it is made, changes some answers and forwards the rest.
 */
#include "small_drive.h"

#include <vector>

#include "testbed.h"

namespace testbed {

const wchar_t kSmallDriveRoot[] = L"E:\\";

namespace {

// What tools/lib/session.sh mounts, with room for the file system's own.
const ULONGLONG kLargestSmallDrive = 64ull << 20;
const ULONGLONG kBlock = 4096;

// Looks at the first character alone, so a full file path passes as well as a root. Null is no
// match.
bool IsSmallDriveLetter(const wchar_t* path) { return path && (path[0] == L'E' || path[0] == L'e'); }

}  // namespace

// Returns the first obstacle found. The letter's bit is 'E' - 'A' = 4, so the mask is 0x10.
std::string SmallDriveMissing() {
    if (!(GetLogicalDrives() & (1u << (L'E' - L'A')))) return "the test bed has no E: drive";
    if (!IsInsideScratch(kSmallDriveRoot)) return "E: leads outside the test bed";
    ULARGE_INTEGER available, total, totalFree;
    if (!GetDiskFreeSpaceExW(kSmallDriveRoot, &available, &total, &totalFree))
        return "E:'s size cannot be read";
    // The tests write until the drive is full, so anything above 64 MiB is refused here.
    if (total.QuadPart > kLargestSmallDrive)
        return "E: is no small drive (" + std::to_string(total.QuadPart) +
               " bytes): the test bed mounts one only when its session runs as root";
    return std::string();
}

bool EmptySmallDrive() {
    bool ok = true;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW(L"E:\\*", &entry);
    if (find == INVALID_HANDLE_VALUE) return true;
    do {
        if (!wcscmp(entry.cFileName, L".") || !wcscmp(entry.cFileName, L"..")) continue;
        // One entry that cannot be removed does not stop the loop: the rest still goes, and the
        // result tells of the failure.
        if (!RemoveTree(CStringW(kSmallDriveRoot) + entry.cFileName)) ok = false;
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return ok;
}

// Takes the bytes available to the caller, not the drive's total free bytes, because that is what
// a write can use.
ULONGLONG SmallDriveFreeBytes() {
    ULARGE_INTEGER available, total, totalFree;
    if (!GetDiskFreeSpaceExW(kSmallDriveRoot, &available, &total, &totalFree)) return 0;
    return available.QuadPart;
}

// The path should not name a file that already has content: free space is read before
// CREATE_ALWAYS empties the file, so the space this returns would upset the sum.
bool FillSmallDrive(const wchar_t* path, ULONGLONG leave) {
    if (!IsSmallDriveLetter(path) || !IsInsideScratch(path)) return false;
    // Rounds down to whole blocks: 10000 becomes 8192. Anything below 4096 becomes 0 and so means
    // filling the drive completely.
    leave -= leave % kBlock;
    const ULONGLONG free = SmallDriveFreeBytes();
    if (free < leave) return false;
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    std::vector<char> block(1 << 20, 'f');
    ULONGLONG left = free - leave;
    bool ok = true;
    while (left > 0) {
        // Writes 1 MiB at a time and the remainder last: 2.5 MiB to write gives two full chunks
        // and one of 512 KiB.
        const DWORD chunk = left < block.size() ? static_cast<DWORD>(left) : static_cast<DWORD>(block.size());
        DWORD written = 0;
        if (!WriteFile(file, &block[0], chunk, &written, nullptr) || written != chunk) {
            // Filling to the last byte ends on the drive's refusal.
            ok = leave == 0;
            break;
        }
        left -= written;
    }
    // The file is closed before the free space is measured again. The result must then match
    // exactly, unless the drive was to be filled.
    CloseHandle(file);
    return ok && (leave == 0 || SmallDriveFreeBytes() == leave);
}

// m_real is bound before this object is installed. In the other order it could refer to itself,
// and forwarded calls would not end.
SmallDataDriveFacts::SmallDataDriveFacts() : m_real(DriveFacts()) { SetDriveFacts(this); }

SmallDataDriveFacts::~SmallDataDriveFacts() { SetDriveFacts(nullptr); }

// Clears bit 3, which is D:. The bit for E: stays as the real facts give it.
DWORD SmallDataDriveFacts::LogicalDrives() { return m_real.LogicalDrives() & ~(1u << (L'D' - L'A')); }

UINT SmallDataDriveFacts::DriveType(const wchar_t* root) {
    return IsSmallDriveLetter(root) ? DRIVE_FIXED : m_real.DriveType(root);
}

BOOL SmallDataDriveFacts::FileSystemName(const wchar_t* root, CStringW& name) {
    if (!IsSmallDriveLetter(root)) return m_real.FileSystemName(root, name);
    name = L"NTFS";
    return TRUE;
}

BOOL SmallDataDriveFacts::StorageDescriptor(const wchar_t* volume, BOOL& removableMedia, DWORD& busType) {
    if (!IsSmallDriveLetter(volume)) return m_real.StorageDescriptor(volume, removableMedia, busType);
    removableMedia = FALSE;
    busType = 3;  // ATA: a partition of the machine's own disk
    return TRUE;
}

// Forwards for E: as well, so the program sees the space that FillSmallDrive really left.
BOOL SmallDataDriveFacts::FreeSpace(const wchar_t* root, ULONGLONG& freeBytes, ULONGLONG& totalBytes) {
    return m_real.FreeSpace(root, freeBytes, totalBytes);
}

CStringW SmallDataDriveFacts::SystemDirectory() { return m_real.SystemDirectory(); }

}  // namespace testbed
