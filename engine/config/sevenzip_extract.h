// Unpacking of a 7z archive that lies in memory: straight into a folder, or
// into memory files that are written out later in one pass.
#pragma once

#include <windows.h>

// Results beside the 7z library's own (which are passed on unchanged).
// An item whose path would leave the target folder (absolute, with a drive
// or a stream name, or climbing out with "..").
const HRESULT k7zUnsafeItemPath = HRESULT_FROM_WIN32(ERROR_BAD_PATHNAME);
// An item that carries no path at all (an empty or missing name).
const HRESULT k7zItemWithoutPath = HRESULT_FROM_WIN32(ERROR_INVALID_NAME);
// An item whose data or checksum is bad; it is never left under its name.
const HRESULT k7zDamagedItem = HRESULT_FROM_WIN32(ERROR_CRC);

class I7zExtract {
public:
    virtual HRESULT ExtractToFolder(const void* data, DWORD size, const wchar_t* folder) = 0;
    virtual HRESULT ExtractToMemory(const void* data, DWORD size) = 0;
    virtual HRESULT ExtractMemoryFiles(const wchar_t* folder) = 0;
    // Deletes the object.
    virtual ULONG Release() = 0;

protected:
    virtual ~I7zExtract() {}
};

// Where the unpacked items go. The library decides whether an item is
// intact only after its last byte, so OnItemEnd tells the sink whether it
// may keep what it received.
class I7zExtractCallBack {
public:
    virtual HRESULT OnItemBegin(const wchar_t* path) = 0;
    virtual HRESULT OnItemData(const void* data, UINT32 size, UINT32* processed) = 0;
    virtual HRESULT OnItemEnd(BOOL intact) = 0;
    // A folder entry of the archive (it has no data).
    virtual HRESULT OnFolderItem(const wchar_t* path) = 0;

protected:
    virtual ~I7zExtractCallBack() {}
};
