// The 7z extractor over the 7z library's format handler. In folder mode each
// item is written to a temporary file beside its target and takes the
// target's name only once the library has found it intact; in memory mode
// intact items are kept as memory files until ExtractMemoryFiles.
#pragma once

#include <windows.h>

#include <list>
#include <map>
#include <memory>

#include "cstring.h"

#include "config/memory_file.h"
#include "config/sevenzip_extract.h"

class C7zExtractImpl : public I7zExtract, public I7zExtractCallBack {
public:
    C7zExtractImpl();
    ~C7zExtractImpl();
    C7zExtractImpl(const C7zExtractImpl&) = delete;
    C7zExtractImpl& operator=(const C7zExtractImpl&) = delete;

    HRESULT ExtractToFolder(const void* data, DWORD size, const wchar_t* folder) override;
    HRESULT ExtractToMemory(const void* data, DWORD size) override;
    HRESULT ExtractMemoryFiles(const wchar_t* folder) override;
    ULONG Release() override;

    HRESULT OnItemBegin(const wchar_t* path) override;
    HRESULT OnItemData(const void* data, UINT32 size, UINT32* processed) override;
    HRESULT OnItemEnd(BOOL intact) override;
    HRESULT OnFolderItem(const wchar_t* path) override;

    // The memory files kept so far, by the folder part of their path ("."
    // for items at the top level).
    typedef std::list<std::shared_ptr<MemoryFile>> MemoryFileList;
    typedef std::map<CStringW, MemoryFileList> MemoryFileMap;
    const MemoryFileMap& MemoryFiles() const { return m_memoryFiles; }

private:
    HRESULT _OpenAndExtract(const void* data, DWORD size);
    BOOL _BeginTargetFile(const wchar_t* itemPath);
    void _AbandonCurrentItem();
    BOOL _PlaceFinishedFile();
    void _KeepMemoryFile(const std::shared_ptr<MemoryFile>& file);
    static CStringW _WithTrailingSeparator(const wchar_t* folder);

    CStringW m_folder;
    CStringW m_currentItem;
    int m_memoryMode;
    HANDLE m_currentFile;
    CStringW m_currentTarget;     // where the current item belongs
    CStringW m_currentTemporary;  // where its bytes are written meanwhile
    std::shared_ptr<MemoryFile> m_currentMemoryFile;
    MemoryFileMap m_memoryFiles;
};
