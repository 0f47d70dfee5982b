/*
 * Fetches data by numeric id and type from the program's resources and from a folder on disk.
 * GetResourceData stops at the first source that has it, while GetAllResourceData collects from
 * both, the program's own first. The folder is consulted only once SetResourceFolder has given
 * one.
 */
#include "vx_resource_loader.h"

VxResourceLoader& VxResourceLoader::Instance() {
    // Created on first use and never deleted, so it can still be used while other static objects
    // are destroyed.
    static VxResourceLoader* loader = new VxResourceLoader;
    return *loader;
}

void VxResourceLoader::SetResourceFolder(const wchar_t* folder) { m_folder = folder; }

BOOL VxResourceLoader::GetResourceData(UINT id, VxByteBuffer& data, const wchar_t* type) {
    data.clear();
    return ReadOwnResource(id, data, type) || ReadFolderFile(id, data, type);
}

BOOL VxResourceLoader::GetAllResourceData(UINT id, std::vector<VxByteBuffer>& blocks, const wchar_t* type) {
    blocks.clear();
    VxByteBuffer data;
    if (ReadOwnResource(id, data, type)) blocks.push_back(data);
    data.clear();
    if (ReadFolderFile(id, data, type)) blocks.push_back(data);
    return !blocks.empty();
}

// The bitmap belongs to the caller, who must free it with DeleteObject.
BOOL VxResourceLoader::LoadBitmapById(UINT id, HBITMAP* bitmap) {
    if (!bitmap) return FALSE;
    // As a DIB section the bitmap keeps its own depth, alpha byte included.
    *bitmap = static_cast<HBITMAP>(
        LoadImageW(GetModuleHandleW(NULL), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!*bitmap && !m_folder.IsEmpty()) {
        *bitmap = static_cast<HBITMAP>(
            LoadImageW(NULL, FolderFilePath(id, L"bmp"), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    }
    return *bitmap != NULL;
}

BOOL VxResourceLoader::ReadOwnResource(UINT id, VxByteBuffer& data, const wchar_t* type) {
    HMODULE module = GetModuleHandleW(NULL);
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(id), type);
    if (!info) return FALSE;
    HGLOBAL handle = LoadResource(module, info);
    const DWORD size = SizeofResource(module, info);
    const BYTE* bytes = handle ? static_cast<const BYTE*>(LockResource(handle)) : NULL;
    if (!bytes) return FALSE;
    // Copied out, so the buffer does not depend on the module's resource memory.
    data.assign(bytes, bytes + size);
    return TRUE;
}

BOOL VxResourceLoader::ReadFolderFile(UINT id, VxByteBuffer& data, const wchar_t* type) {
    if (m_folder.IsEmpty()) return FALSE;
    return ReadWholeFile(FolderFilePath(id, type), data);
}

// Id 12 with extension "png" gives the folder followed by "\12.png"; the resource type doubles as
// the file extension.
CString VxResourceLoader::FolderFilePath(UINT id, const wchar_t* extension) const {
    CString path;
    path.Format(L"%s\\%d.%s", m_folder.GetString(), id, extension);
    return path;
}

BOOL ReadWholeFile(const wchar_t* path, VxByteBuffer& data) {
    data.clear();
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    LARGE_INTEGER size = {};
    // An empty file fails here, which also keeps &data[0] valid below. The upper limit keeps the
    // size within the DWORD that ReadFile takes.
    BOOL ok = GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < 0x7FFFFFFF;
    if (ok) {
        data.resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        // A short read counts as failure, and the buffer is emptied below, so the caller gets the
        // whole file or nothing.
        ok = ReadFile(file, &data[0], static_cast<DWORD>(data.size()), &read, NULL) && read == data.size();
    }
    CloseHandle(file);
    if (!ok) data.clear();
    return ok;
}
