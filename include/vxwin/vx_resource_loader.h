// Reads every layout, skin, style, string table and picture by numeric id:
// first from the program's own resources, then from a folder on disk, so
// that pictures downloaded into the folder are found like built-in ones.
#pragma once

#include <windows.h>

#include <vector>

#include "cstring.h"

typedef std::vector<BYTE> VxByteBuffer;

class VxResourceLoader {
public:
    static VxResourceLoader& Instance();

    // The folder is given without a trailing backslash.
    void SetResourceFolder(const wchar_t* folder);
    const CString& GetResourceFolder() const { return m_folder; }

    // The data of the first source that has the id with that type ("xml", "png", ...).
    BOOL GetResourceData(UINT id, VxByteBuffer& data, const wchar_t* type);
    // The data of every source that has it, in source order.
    BOOL GetAllResourceData(UINT id, std::vector<VxByteBuffer>& blocks, const wchar_t* type);
    // A bitmap resource, else the folder's "<id>.bmp".
    BOOL LoadBitmapById(UINT id, HBITMAP* bitmap);

private:
    VxResourceLoader() {}
    BOOL ReadOwnResource(UINT id, VxByteBuffer& data, const wchar_t* type);
    BOOL ReadFolderFile(UINT id, VxByteBuffer& data, const wchar_t* type);
    CString FolderFilePath(UINT id, const wchar_t* extension) const;

    CString m_folder;
};

// A whole file read with read sharing; a missing, empty or unreadable file is FALSE.
BOOL ReadWholeFile(const wchar_t* path, VxByteBuffer& data);
