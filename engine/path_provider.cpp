#include "path_provider.h"

#include <shlwapi.h>

#include "boot/imaging_target.h"
#include "seams/drive_facts.h"
#include "system/async_log.h"
#include "system/sync_lock.h"
#include "system/sys_utils.h"

namespace {

VLPathProvider* g_pathProvider = nullptr;

const wchar_t kProductFolder[] = L"Brenvox";
const wchar_t kWorkFolder[] = L"7C1E93A0-D452-4F8B-9E27-B03A61C5D84F";
// A drive that already holds the product folder keeps it only with room
// for an image and a backup.
const ULONGLONG kHolderMinFreeBytes = 0x180000000ull;  // 6 GiB

// Keeps the list sorted by free space, smallest first; a drive goes before
// the first one with as much room or more, so among equals the drive scanned
// first ends up last.
void InsertByFreeSpace(std::vector<VLDataDriveCandidate>& list, const VLDataDriveCandidate& drive) {
    std::vector<VLDataDriveCandidate>::iterator it = list.begin();
    while (it != list.end() && it->freeBytes < drive.freeBytes) ++it;
    list.insert(it, drive);
}

// base\name as PathAppendW forms it; FALSE when base is empty (the result
// would be a bare name relative to the current directory) or too long.
BOOL AppendComponent(const CString& base, const wchar_t* name, CString& path) {
    if (base.IsEmpty()) return FALSE;
    CString joined(base);
    BOOL ok = PathAppendW(joined.GetBuffer(MAX_PATH), name);
    joined.ReleaseBuffer();
    if (!ok) return FALSE;
    path = joined;
    return TRUE;
}

}  // namespace

// Built during static initialisation, before any thread of the program.
CSyncLock g_pathProviderLock;

VLPathProvider* VLPathProvider::GetInstance() {
    CSyncLockGuard guard(&g_pathProviderLock);
    if (!g_pathProvider) g_pathProvider = new VLPathProvider();
    return g_pathProvider;
}

void VLPathProvider::ReleaseInstance() {
    CSyncLockGuard guard(&g_pathProviderLock);
    delete g_pathProvider;
    g_pathProvider = nullptr;
}

BOOL VLPathProvider::IsBuilt() {
    CSyncLockGuard guard(&g_pathProviderLock);
    return g_pathProvider != nullptr;
}

VLPathProvider::VLPathProvider() {
    g_log.PrintA("[---begin %s---]", "VLPathProvider::VLPathProvider");
    m_paths = _MakeFolders();
    g_log.PrintA("[---end---] %s", "VLPathProvider::VLPathProvider");
}

VLPathProvider::PathMap VLPathProvider::_MakeFolders() {
    PathMap paths;
    CString root = _ChooseDataDrive();
    if (root.IsEmpty()) {
        // Without a data drive nothing is registered, the working folder
        // included; its users fail instead of writing elsewhere.
        g_log.PrintA("<failed> no drive qualifies for the data folder");
        return paths;
    }

    CString path;
    path.Format(L"%s%s", root.GetString(), kProductFolder);
    _Register(paths, PATH_ROOT, path);
    path.Format(L"%s%s\\%s", root.GetString(), kProductFolder, L"DocBackup");
    _Register(paths, PATH_DOC_BACKUP, path);
    path.Format(L"%s%s\\%s", root.GetString(), kProductFolder, L"Ghost");
    _Register(paths, PATH_GHOST, path);

    CString temp, work;
    GetTempFolderPath(temp);
    if (!AppendComponent(temp, kWorkFolder, work)) {
        g_log.PrintA("<failed> no temporary folder for the working folder");
        return paths;
    }
    _Register(paths, PATH_WORK, work);
    if (AppendComponent(work, L"icon", path)) _Register(paths, PATH_ICON, path);
    if (AppendComponent(work, L"xlmodule\\download", path)) _Register(paths, PATH_XL_DOWNLOAD, path);
    if (AppendComponent(work, L"xlmodule", path)) _Register(paths, PATH_XL_MODULE, path);
    return paths;
}

void VLPathProvider::_Register(PathMap& paths, int id, const CString& path) {
    // Registered whatever the creation gave: its users report the failure
    // when they write into it.
    if (!CreateFolderTree(path)) g_log.PrintW(L"<failed> create folder %s failed", path.GetString());
    paths[id] = path;
}

BOOL VLPathProvider::EnsureDataDrive() {
    if (HasDataDrive()) return TRUE;
    // The scan and the folders' creation take the drives' time: readers
    // meanwhile answer from the empty registry, and the folders come in
    // all at once.
    PathMap paths = _MakeFolders();
    CSyncLockGuard guard(&m_lock);
    if (m_paths.empty()) m_paths.swap(paths);
    return !m_paths.empty();
}

BOOL VLPathProvider::HasDataDrive() const {
    CSyncLockGuard guard(&m_lock);
    return !m_paths.empty();
}

CString VLPathProvider::GetPath(int id) const {
    CSyncLockGuard guard(&m_lock);
    PathMap::const_iterator found = m_paths.find(id);
    return found == m_paths.end() ? CString() : found->second;
}

BOOL VLPathProvider::GetFilePath(int id, const wchar_t* name, CString& path) const {
    CString folder = GetPath(id);
    if (folder.IsEmpty() || !name || !*name) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    path = folder + L"\\" + name;
    return TRUE;
}

CString VLPathProvider::_ChooseDataDrive() {
    // One answer for the whole scan: the drives do not change within it.
    const DWORD logicalDrives = DriveFacts().LogicalDrives();
    std::vector<VLDataDriveCandidate> drives;
    for (wchar_t letter = L'C'; letter <= L'Z'; ++letter) {
        CString root;
        root.Format(L"%c:\\", letter);
        // The fixed-drive test comes first: it turns off the "insert a disk"
        // boxes that a free-space query on an empty drive would raise.
        if (root.GetLength() < 3 || !IsUsableFixedDrive(root, logicalDrives)) continue;
        // The imaging lays the image over its target at the next boot,
        // whichever drive Windows runs from, and with it every other letter
        // of that volume (a folder of C: made a drive, a second mount of its
        // partition).
        if (velmarch::IsImagingTargetVolume(root.Left(2))) continue;
        ULONGLONG freeBytes = 0, totalBytes = 0;
        if (!DriveFacts().FreeSpace(root, freeBytes, totalBytes)) continue;

        CString folder;
        folder.Format(L"%s%s", root.GetString(), kProductFolder);
        VLDataDriveCandidate drive = {root, freeBytes, PathFileExistsW(folder) ? TRUE : FALSE};
        drives.push_back(drive);
    }
    return _PickDataDrive(drives);
}

CString VLPathProvider::_PickDataDrive(const std::vector<VLDataDriveCandidate>& drives) {
    std::vector<VLDataDriveCandidate> holders, others;
    for (size_t i = 0; i < drives.size(); ++i) InsertByFreeSpace(drives[i].holder ? holders : others, drives[i]);

    for (size_t i = holders.size(); i > 0; --i)
        if (holders[i - 1].freeBytes >= kHolderMinFreeBytes) return holders[i - 1].root;
    if (!others.empty()) return others.back().root;
    if (!holders.empty()) return holders.back().root;
    return CString();
}
