/*
 * Unpacks the embedded archive into memory and builds one list of pairs, each a path on disk and
 * the archive item it must equal. HoldAndCheck then makes three passes: it opens each path,
 * compares each with its item, and scans the host's folder for program files not on the list. The
 * first failure skips the remaining work and closes the handles taken so far. On success they stay
 * in m_held until Release, the destructor or the next check.
 */
#include "download/released_engine_files.h"

#include <vector>

#include "system/async_log.h"
#include "cstring.h"
#include "config/embedded_resources.h"
#include "config/memory_file.h"
#include "config/sevenzip_extract_impl.h"

namespace {

const wchar_t kEngineArchiveType[] = L"XLRAR";
const UINT kEngineArchiveId = 110;

// Looks only in the list under ".", ignoring case. The result points into the extractor's own
// files, so it must not be used after the extractor is released.
const MemoryFile* FindItem(const C7zExtractImpl& extractor, const wchar_t* name) {
    const C7zExtractImpl::MemoryFileMap& files = extractor.MemoryFiles();
    C7zExtractImpl::MemoryFileMap::const_iterator top = files.find(CStringW(L"."));
    if (top == files.end()) return nullptr;
    for (C7zExtractImpl::MemoryFileList::const_iterator it = top->second.begin(); it != top->second.end(); ++it)
        if ((*it)->ItemPath().CompareNoCase(name) == 0) return it->get();
    return nullptr;
}

// Returns a pointer into the argument, not a copy: "C:\a\host.exe" gives "host.exe", and a path
// ending in a separator gives an empty name.
const wchar_t* FileNameOf(const wchar_t* path) {
    const wchar_t* name = path;
    for (const wchar_t* p = path; *p; ++p)
        if (*p == L'\\' || *p == L'/') name = p + 1;
    return name;
}

// The folder of a path, without its trailing backslash.
CStringW FolderOf(const wchar_t* path) {
    const CStringW text(path);
    const int cut = text.ReverseFind(L'\\');
    return cut > 0 ? text.Left(cut) : CStringW();
}

// "ZLIB1.DLL" matches ".dll", since its last four characters are compared without regard to case.
BOOL EndsWithNoCase(const CStringW& text, const wchar_t* ending) {
    const int length = static_cast<int>(wcslen(ending));
    return text.GetLength() >= length && text.Right(length).CompareNoCase(ending) == 0;
}

}  // namespace

const wchar_t CReleasedEngineFiles::kCompressionItem[] = L"xlzlib1.dll";
const wchar_t CReleasedEngineFiles::kCompressionCopy[] = L"zlib1.dll";

void CReleasedEngineFiles::Release() {
    for (size_t i = 0; i < m_held.size(); ++i) CloseHandle(m_held[i]);
    // Emptying the list lets Release run again, as the destructor does, without closing a handle
    // twice.
    m_held.clear();
}

BOOL CReleasedEngineFiles::_Hold(const wchar_t* path) {
    // Reading stays shared (the loader and the process creation read the
    // file); nobody may change, rename or delete it while it is held.
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    // A missing file ends here too, as does one that another process has open for writing.
    if (file == INVALID_HANDLE_VALUE) {
        g_log.PrintW(L"<failed> engine file not held: %ws (%u)", path, GetLastError());
        return FALSE;
    }
    m_held.push_back(file);
    return TRUE;
}

BOOL CReleasedEngineFiles::HoldAndCheck(const wchar_t* dllPath, const wchar_t* hostPath) {
    Release();
    std::vector<BYTE> archive;
    // The emptiness test also guards &archive[0] below.
    if (!EmbeddedResources().Read(kEngineArchiveType, kEngineArchiveId, archive) || archive.empty()) return FALSE;
    C7zExtractImpl* extractor = new C7zExtractImpl();
    if (extractor->ExtractToMemory(&archive[0], static_cast<DWORD>(archive.size())) != S_OK) {
        extractor->Release();
        return FALSE;
    }

    // (file on disk, the archive item it must equal)
    std::vector<std::pair<CStringW, CStringW> > files;
    files.push_back(std::make_pair(CStringW(dllPath), CStringW(FileNameOf(dllPath))));
    const CStringW hostFolder = FolderOf(hostPath);
    files.push_back(std::make_pair(CStringW(hostPath), CStringW(FileNameOf(hostPath))));
    // The one pair whose two names differ on purpose.
    files.push_back(std::make_pair(hostFolder + L"\\" + kCompressionCopy, CStringW(kCompressionItem)));
    const C7zExtractImpl::MemoryFileMap& items = extractor->MemoryFiles();
    C7zExtractImpl::MemoryFileMap::const_iterator top = items.find(CStringW(L"."));
    // Only the host is left out, being listed already. The library's item, if present here, is
    // thus also required beside the host; a path listed twice is no conflict, because the holds
    // share reading.
    if (top != items.end())
        for (C7zExtractImpl::MemoryFileList::const_iterator it = top->second.begin(); it != top->second.end(); ++it)
            if ((*it)->ItemPath().CompareNoCase(FileNameOf(hostPath)) != 0)
                files.push_back(std::make_pair(hostFolder + L"\\" + (*it)->ItemPath(), (*it)->ItemPath()));

    BOOL same = TRUE;
    // All files are held before the first is compared, so none can change between its comparison
    // and its use.
    for (size_t i = 0; same && i < files.size(); ++i) same = _Hold(files[i].first);
    for (size_t i = 0; same && i < files.size(); ++i) {
        const MemoryFile* item = FindItem(*extractor, files[i].second);
        same = item && ChecksumFileByMem(files[i].first, *item);
        if (!same) g_log.PrintW(L"<failed> engine file differs from the archive: %ws", files[i].first.GetString());
    }
    // Any other library beside the host would be loaded by it.
    WIN32_FIND_DATAW found;
    HANDLE search = same ? FindFirstFileW(hostFolder + L"\\*", &found) : INVALID_HANDLE_VALUE;
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const CStringW name(found.cFileName);
            // In this loop continue goes to the while condition, so the search still advances.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            if (!EndsWithNoCase(name, L".dll") && !EndsWithNoCase(name, L".exe")) continue;
            bool known = false;
            for (size_t i = 0; i < files.size() && !known; ++i)
                known = CStringW(FileNameOf(files[i].first)).CompareNoCase(name) == 0;
            if (!known) {
                g_log.PrintW(L"<failed> engine folder holds a program file of its own: %ws", name.GetString());
                same = FALSE;
            }
        } while (same && FindNextFileW(search, &found));
        FindClose(search);
    }
    extractor->Release();
    // A partial hold is never left behind.
    if (!same) Release();
    return same;
}
