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

const MemoryFile* FindItem(const C7zExtractImpl& extractor, const wchar_t* name) {
    const C7zExtractImpl::MemoryFileMap& files = extractor.MemoryFiles();
    C7zExtractImpl::MemoryFileMap::const_iterator top = files.find(CStringW(L"."));
    if (top == files.end()) return nullptr;
    for (C7zExtractImpl::MemoryFileList::const_iterator it = top->second.begin(); it != top->second.end(); ++it)
        if ((*it)->ItemPath().CompareNoCase(name) == 0) return it->get();
    return nullptr;
}

const wchar_t* FileNameOf(const wchar_t* path) {
    const wchar_t* name = path;
    for (const wchar_t* p = path; *p; ++p)
        if (*p == L'\\' || *p == L'/') name = p + 1;
    return name;
}

}  // namespace

CReleasedEngineFiles::CReleasedEngineFiles() {
    for (int i = 0; i < kFileCount; ++i) m_held[i] = INVALID_HANDLE_VALUE;
}

void CReleasedEngineFiles::Release() {
    for (int i = 0; i < kFileCount; ++i) {
        if (m_held[i] != INVALID_HANDLE_VALUE) CloseHandle(m_held[i]);
        m_held[i] = INVALID_HANDLE_VALUE;
    }
}

BOOL CReleasedEngineFiles::HoldAndCheck(const wchar_t* dllPath, const wchar_t* hostPath) {
    Release();
    const wchar_t* paths[kFileCount] = {dllPath, hostPath};
    for (int i = 0; i < kFileCount; ++i) {
        // Reading stays shared (the loader and the process creation read the
        // file); nobody may change, rename or delete it while it is held.
        m_held[i] = CreateFileW(paths[i], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
        if (m_held[i] == INVALID_HANDLE_VALUE) {
            g_log.PrintW(L"<failed> engine file not held: %ws (%u)", paths[i], GetLastError());
            Release();
            return FALSE;
        }
    }
    std::vector<BYTE> archive;
    if (!EmbeddedResources().Read(kEngineArchiveType, kEngineArchiveId, archive) || archive.empty()) {
        Release();
        return FALSE;
    }
    C7zExtractImpl* extractor = new C7zExtractImpl();
    BOOL same = extractor->ExtractToMemory(&archive[0], static_cast<DWORD>(archive.size())) == S_OK;
    for (int i = 0; same && i < kFileCount; ++i) {
        const MemoryFile* item = FindItem(*extractor, FileNameOf(paths[i]));
        same = item && ChecksumFileByMem(paths[i], *item);
        if (!same) g_log.PrintW(L"<failed> engine file differs from the archive: %ws", paths[i]);
    }
    extractor->Release();
    if (!same) Release();
    return same;
}
