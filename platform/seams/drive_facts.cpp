/*
 * Answers questions about drives, volumes and the system directory from the Win32 API, behind an
 * interface that can be swapped. Callers reach the current implementation through DriveFacts;
 * SetDriveFacts replaces it, and null restores the real one. A replacement is not owned here and
 * must outlive its use. A BOOL query that fails leaves its output arguments unchanged.
 */
#include "drive_facts.h"

#include <winioctl.h>

namespace {

class RealDriveFacts : public IDriveFacts {
public:
    DWORD LogicalDrives() override { return GetLogicalDrives(); }
    UINT DriveType(const wchar_t* root) override { return GetDriveTypeW(root); }
    BOOL FileSystemName(const wchar_t* root, CStringW& name) override {
        wchar_t fs[MAX_PATH + 1] = {0};
        if (!GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, nullptr, fs, MAX_PATH)) return FALSE;
        name = fs;
        return TRUE;
    }
    BOOL StorageDescriptor(const wchar_t* volume, BOOL& removableMedia, DWORD& busType) override {
        // Only the letter and colon are kept, so "C:\" becomes "\\.\C:"; a trailing backslash
        // would name the root directory instead of the volume.
        CStringW device = CStringW(L"\\\\.\\") + CStringW(volume).Left(2);
        HANDLE handle = CreateFileW(device, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    0, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return FALSE;
        STORAGE_PROPERTY_QUERY query = {};
        query.PropertyId = StorageDeviceProperty;
        query.QueryType = PropertyStandardQuery;
        // Room for the descriptor's fixed fields, which include both values read below; longer
        // device data is cut off.
        BYTE buffer[40] = {0};
        DWORD returned = 0;
        BOOL ok = DeviceIoControl(handle, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof(query), buffer,
                                  sizeof(buffer), &returned, nullptr);
        CloseHandle(handle);
        if (!ok) return FALSE;
        const STORAGE_DEVICE_DESCRIPTOR* descriptor = reinterpret_cast<const STORAGE_DEVICE_DESCRIPTOR*>(buffer);
        removableMedia = descriptor->RemovableMedia;
        busType = descriptor->BusType;
        return TRUE;
    }
    BOOL FreeSpace(const wchar_t* root, ULONGLONG& freeBytes, ULONGLONG& totalBytes) override {
        ULARGE_INTEGER available, total, totalFree;
        if (!GetDiskFreeSpaceExW(root, &available, &total, &totalFree)) return FALSE;
        // The space available to the calling user, which a quota can make smaller than the
        // volume's total free space.
        freeBytes = available.QuadPart;
        totalBytes = total.QuadPart;
        return TRUE;
    }
    CStringW SystemDirectory() override {
        CStringW path;
        UINT length = GetSystemDirectoryW(path.GetBuffer(MAX_PATH), MAX_PATH);
        // A length of MAX_PATH or more is the size needed, not a copied path, so the result is
        // then empty, as on failure.
        path.ReleaseBuffer(length < MAX_PATH ? static_cast<int>(length) : 0);
        return path;
    }
};

RealDriveFacts g_realFacts;
IDriveFacts* g_facts = &g_realFacts;

}  // namespace

IDriveFacts& DriveFacts() { return *g_facts; }
void SetDriveFacts(IDriveFacts* facts) { g_facts = facts ? facts : &g_realFacts; }
