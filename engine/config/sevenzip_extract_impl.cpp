/*
 * Unpacks a 7z archive held in memory by driving the library and receiving its items as the sink.
 * _OpenAndExtract passes this object to the callback; an item then goes through OnItemBegin,
 * OnItemData and OnItemEnd, which share the m_current members. In folder mode the bytes go to a
 * temporary file that takes the target's name once the item proves intact. In memory mode intact
 * items gather in m_memoryFiles, so ExtractToMemory has to run before ExtractMemoryFiles can write
 * them out.
 */
#include "config/sevenzip_extract_impl.h"

#include <shlwapi.h>

#include "Common/MyCom.h"
#include "7zip/Archive/IArchive.h"

#include "config/archive_item_path.h"
#include "config/dw_extract_callback.h"
#include "config/dw_streams.h"
#include "config/locked_target.h"
#include "system/async_log.h"
#include "system/sys_utils.h"

// The 7z library's own factory over its registered formats; the handler is
// linked into the program, no library is loaded.
STDAPI CreateArchiver(const GUID* clsid, const GUID* iid, void** outObject);

namespace {

// The library's class id of its 7z handler (format number 7).
const GUID kClsid7zHandler = {0x23170F69, 0x40C1, 0x278A, {0x10, 0x00, 0x00, 0x01, 0x10, 0x07, 0x00, 0x00}};

const UInt64 kMaxSignatureSearch = 4194304;

CStringW ParentFolderOf(const CStringW& path) {
    // The later separator of either kind wins: "a\b/c" gives "a\b". Without one both searches
    // return -1 and the result is empty.
    const int cut = std::max(path.ReverseFind(L'\\'), path.ReverseFind(L'/'));
    return cut < 0 ? CStringW() : path.Left(cut);
}

BOOL IsExistingFolder(const wchar_t* path) {
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Writing "the content" of a finished item means moving its verified
// temporary file there.
class MoveFinishedFile : public ITargetWriter {
public:
    // A successful move uses up the temporary file, so the content can be delivered once; after a
    // failed move it is still there for another try.
    explicit MoveFinishedFile(const CStringW& temporary) : m_temporary(temporary) {}
    BOOL WriteTo(const wchar_t* path) override {
        return MoveFileExW(m_temporary, path, MOVEFILE_REPLACE_EXISTING);
    }

private:
    CStringW m_temporary;
};

class WriteMemoryFile : public ITargetWriter {
public:
    explicit WriteMemoryFile(const MemoryFile& file) : m_file(file) {}
    BOOL WriteTo(const wchar_t* path) override { return CreateFileByMem(path, m_file); }

private:
    // Held by reference: the memory file must outlive the writer.
    const MemoryFile& m_file;
};

BOOL PlaceMemoryFile(const CStringW& target, const MemoryFile& file) {
    if (CreateFileByMem(target, file)) {
        if (ChecksumFileByMem(target, file)) return TRUE;
        DeleteFileW(target);
        g_log.PrintW(L"ChecksumFileByMem return%d, path:%ws", 0, target.GetString());
    }
    // Only a file still standing there can be a locked one. After a failed comparison the target
    // was deleted, so that case normally ends here.
    if (!PathFileExistsW(target) || IsExistingFolder(target)) return FALSE;
    WriteMemoryFile writer(file);
    return ReplaceLockedTarget(target, writer);
}

}  // namespace

C7zExtractImpl::C7zExtractImpl() : m_memoryMode(0), m_currentFile(INVALID_HANDLE_VALUE) {}

C7zExtractImpl::~C7zExtractImpl() { _AbandonCurrentItem(); }

ULONG C7zExtractImpl::Release() {
    delete this;
    return 0;
}

HRESULT C7zExtractImpl::ExtractToFolder(const void* data, DWORD size, const wchar_t* folder) {
    _AbandonCurrentItem();
    m_folder = _WithTrailingSeparator(folder);
    m_memoryMode = 0;
    const HRESULT result = _OpenAndExtract(data, size);
    // Drops an item that was begun but never ended, as when the extraction stops halfway.
    _AbandonCurrentItem();
    return result;
}

HRESULT C7zExtractImpl::ExtractToMemory(const void* data, DWORD size) {
    _AbandonCurrentItem();
    m_memoryMode = 1;
    const HRESULT result = _OpenAndExtract(data, size);
    _AbandonCurrentItem();
    return result;
}

HRESULT C7zExtractImpl::ExtractMemoryFiles(const wchar_t* folder) {
    const CStringW base = _WithTrailingSeparator(folder);
    if (!base.IsEmpty()) {
        CStringW made(base);
        made.TrimRight(L"\\/");
        // "C:\app\" is created as "C:\app", but "C:\" shrinks to "C:", a drive, which is not a
        // folder to create.
        if (!made.IsEmpty() && !(made.GetLength() == 2 && made[1] == L':')) CreateFolderTree(made);
    }
    for (MemoryFileMap::const_iterator group = m_memoryFiles.begin(); group != m_memoryFiles.end(); ++group) {
        // "." is the group of items without a folder, which go straight into the base folder.
        if (group->first != L".") {
            CStringW subfolder;
            if (JoinArchiveItemPath(base, group->first, subfolder)) CreateFolderTree(subfolder);
        }
        for (const std::shared_ptr<MemoryFile>& file : group->second) {
            CStringW target;
            if (!JoinArchiveItemPath(base, file->ItemPath(), target) || !PlaceMemoryFile(target, *file)) {
                g_log.PrintW(L"ExtractMemoryFiles WriteFile fail, path:%ws", file->ItemPath().GetString());
                // The first failure ends the pass. Files already placed stay, and the memory files
                // are kept.
                return E_FAIL;
            }
        }
    }
    return S_OK;
}

HRESULT C7zExtractImpl::OnItemBegin(const wchar_t* path) {
    _AbandonCurrentItem();
    m_currentItem = path;
    if (m_memoryMode) {
        m_currentMemoryFile = std::make_shared<MemoryFile>(path);
        return S_OK;
    }
    return _BeginTargetFile(path) ? S_OK : E_FAIL;
}

HRESULT C7zExtractImpl::OnItemData(const void* data, UINT32 size, UINT32* processed) {
    if (processed) *processed = 0;
    if (m_memoryMode) {
        if (!m_currentMemoryFile || !m_currentMemoryFile->AddBlock(data, size)) return E_FAIL;
    } else {
        if (m_currentFile == INVALID_HANDLE_VALUE) return E_FAIL;
        const BYTE* bytes = static_cast<const BYTE*>(data);
        UINT32 left = size;
        while (left) {
            DWORD written = 0;
            // A write may take fewer bytes than asked, hence the loop; one that takes none would
            // repeat forever and counts as a failure.
            if (!WriteFile(m_currentFile, bytes, left, &written, nullptr) || written == 0) return E_FAIL;
            bytes += written;
            left -= written;
        }
    }
    if (processed) *processed = size;
    return S_OK;
}

HRESULT C7zExtractImpl::OnItemEnd(BOOL intact) {
    if (m_memoryMode) {
        if (intact && m_currentMemoryFile) _KeepMemoryFile(m_currentMemoryFile);
        m_currentMemoryFile.reset();
        return S_OK;
    }
    // Without an open file there is nothing to place, so an intact item is an error, while a
    // damaged one needs no cleaning up.
    if (m_currentFile == INVALID_HANDLE_VALUE) return intact ? E_FAIL : S_OK;
    if (!intact) {
        _AbandonCurrentItem();
        return S_OK;
    }
    // The file was opened without sharing, so it must be closed before it can be moved.
    CloseHandle(m_currentFile);
    m_currentFile = INVALID_HANDLE_VALUE;
    const BOOL placed = _PlaceFinishedFile();
    m_currentTarget.Empty();
    m_currentTemporary.Empty();
    return placed ? S_OK : E_FAIL;
}

HRESULT C7zExtractImpl::OnFolderItem(const wchar_t* path) {
    _AbandonCurrentItem();
    // Folder entries are not recorded in memory mode; ExtractMemoryFiles derives its folders from
    // the paths of the files.
    if (m_memoryMode) return S_OK;
    CStringW target;
    if (!JoinArchiveItemPath(m_folder, path, target)) return k7zUnsafeItemPath;
    return CreateFolderTree(target) ? S_OK : E_FAIL;
}

HRESULT C7zExtractImpl::_OpenAndExtract(const void* data, DWORD size) {
    if (!data && size) return E_INVALIDARG;
    CMyComPtr<IInArchive> archive;
    if (FAILED(CreateArchiver(&kClsid7zHandler, &IID_IInArchive, reinterpret_cast<void**>(&archive))) || !archive)
        return E_FAIL;
    CMyComPtr<IInStream> stream = new CDWInStream(data, size);
    HRESULT result = archive->Open(stream, &kMaxSignatureSearch, nullptr);
    // Compared with S_OK because the library answers S_FALSE, a success code, for data that is not
    // an archive.
    if (result != S_OK) return result;
    UInt32 count = 0;
    result = archive->GetNumberOfItems(&count);
    if (result == S_OK) {
        CDWExtractCallback* callback = new CDWExtractCallback(this, archive);
        // Holds the reference that keeps the callback alive, so that Failure can still be asked
        // after Extract returns.
        CMyComPtr<IArchiveExtractCallback> callbackReference(callback);
        // No index list and a count of 0xFFFFFFFF select the whole archive; the 0 asks for
        // extraction, not a test run.
        result = archive->Extract(nullptr, static_cast<UInt32>(static_cast<Int32>(-1)), 0, callback);
        // Extract can succeed although single items were refused or damaged; the callback has
        // remembered the first of them.
        if (result == S_OK) result = callback->Failure();
    }
    archive->Close();
    return result;
}

BOOL C7zExtractImpl::_BeginTargetFile(const wchar_t* itemPath) {
    CStringW target;
    if (!JoinArchiveItemPath(m_folder, itemPath, target)) return FALSE;
    const CStringW parent = ParentFolderOf(target);
    if (!parent.IsEmpty() && !CreateFolderTree(parent)) return FALSE;
    // The bytes wait under a name of their own until the library has checked
    // them; a damaged item must not take the place of a good file.
    wchar_t temporary[MAX_PATH + 1] = {0};
    // With a unique number of 0 this call also creates the file, so the failure path below deletes
    // it. It lies in the target's own folder, which keeps the final move a plain rename.
    if (!GetTempFileNameW(parent.IsEmpty() ? L"." : parent.GetString(), L"~7z", 0, temporary)) return FALSE;
    m_currentFile = CreateFileW(temporary, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_currentFile == INVALID_HANDLE_VALUE) {
        DeleteFileW(temporary);
        return FALSE;
    }
    m_currentTarget = target;
    m_currentTemporary = temporary;
    return TRUE;
}

// Can be called at any time, also with no item open. The handle is closed before the file is
// deleted, since it was opened without sharing.
void C7zExtractImpl::_AbandonCurrentItem() {
    m_currentMemoryFile.reset();
    if (m_currentFile != INVALID_HANDLE_VALUE) {
        CloseHandle(m_currentFile);
        m_currentFile = INVALID_HANDLE_VALUE;
    }
    if (!m_currentTemporary.IsEmpty()) DeleteFileW(m_currentTemporary);
    m_currentTemporary.Empty();
    m_currentTarget.Empty();
}

BOOL C7zExtractImpl::_PlaceFinishedFile() {
    MoveFinishedFile writer(m_currentTemporary);
    BOOL placed = writer.WriteTo(m_currentTarget);
    // A target that exists and still refuses the new file is held open by
    // a running program.
    if (!placed && PathFileExistsW(m_currentTarget) && !IsExistingFolder(m_currentTarget))
        placed = ReplaceLockedTarget(m_currentTarget, writer);
    // A successful move has taken the temporary file away; whatever is left after a failure is
    // removed here.
    if (PathFileExistsW(m_currentTemporary)) DeleteFileW(m_currentTemporary);
    return placed;
}

void C7zExtractImpl::_KeepMemoryFile(const std::shared_ptr<MemoryFile>& file) {
    const CStringW& path = file->ItemPath();
    const int cut = path.ReverseFind(L'\\');
    // Groups by folder: "a\b\c.txt" goes under "a\b" and "c.txt" under ".". Items with the same
    // path are both kept, and the later one is written last.
    m_memoryFiles[cut < 0 ? CStringW(L".") : path.Left(cut)].push_back(file);
}

CStringW C7zExtractImpl::_WithTrailingSeparator(const wchar_t* folder) {
    CStringW result(folder);
    // An empty folder stays empty; a separator added to it would point at the root of the drive.
    if (!result.IsEmpty() && result[result.GetLength() - 1] != L'\\' && result[result.GetLength() - 1] != L'/')
        result += L'\\';
    return result;
}
