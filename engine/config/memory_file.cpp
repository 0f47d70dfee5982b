/*
 * Collects an item's bytes as blocks and writes or compares them through a file mapping. Both
 * functions walk the blocks in the order they were added, with a running offset as the position in
 * the file: blocks of 3 and 5 bytes lie at 0 and 3. The size limit kept by AddBlock ensures that
 * the total fits the 32-bit sizes used here.
 */
#include "config/memory_file.h"

#include <cstring>

#include "system/async_log.h"

BOOL MemoryFile::AddBlock(const void* data, UINT32 size) {
    if (!data && size) return FALSE;
    // Compares with the room left instead of adding, so the sum cannot overflow. With 524287900
    // bytes held, 100 more fit and 101 are refused.
    if (size > static_cast<DWORD>(kMaxTotalSize) - m_totalSize) return FALSE;
    const BYTE* bytes = static_cast<const BYTE*>(data);
    m_blocks.push_back(Block(bytes, bytes + size));
    m_totalSize += size;
    return TRUE;
}

BOOL CreateFileByMem(const wchar_t* path, const MemoryFile& file) {
    HANDLE handle = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        g_log.PrintW(L"CreateFileByMem CreateFile error:%d, path:%ws", GetLastError(), path);
        return FALSE;
    }
    // An empty file is complete as created: a mapping of size 0 is refused.
    BOOL written = file.TotalSize() == 0;
    if (!written) {
        // Mapping the newly created, empty file with this size also extends it to that size.
        HANDLE mapping = CreateFileMappingW(handle, nullptr, PAGE_READWRITE, 0, file.TotalSize(), nullptr);
        if (!mapping) {
            g_log.PrintW(L"CreateFileByMem CreateFileMapping error:%d, path:%ws", GetLastError(), path);
        } else {
            BYTE* view = static_cast<BYTE*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, file.TotalSize()));
            if (!view) {
                g_log.PrintW(L"CreateFileByMem MapViewOfFile error:%d, path:%ws", GetLastError(), path);
            } else {
                DWORD offset = 0;
                for (const MemoryFile::Block& block : file.Blocks()) {
                    if (!block.empty()) memcpy(view + offset, block.data(), block.size());
                    offset += static_cast<DWORD>(block.size());
                }
                // Success is set only here, after the last block was copied, so a failed mapping
                // or view returns FALSE.
                written = UnmapViewOfFile(view);
            }
            CloseHandle(mapping);
        }
    }
    CloseHandle(handle);
    return written;
}

// Compares the bytes themselves; no checksum is calculated.
BOOL ChecksumFileByMem(const wchar_t* path, const MemoryFile& file) {
    HANDLE handle = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        g_log.PrintW(L"ChecksumFileByMem CreateFile error:%d, path:%ws", GetLastError(), path);
        return FALSE;
    }
    DWORD sizeHigh = 0;
    const DWORD sizeLow = GetFileSize(handle, &sizeHigh);
    // Sizes come first, which settles empty files and keeps the mapping within the file. A failed
    // size query yields 0xFFFFFFFF, which no total can equal because of the size limit.
    BOOL same = sizeHigh == 0 && sizeLow == file.TotalSize();
    if (same && file.TotalSize() != 0) {
        // Until the view is open the answer is FALSE, so a file that cannot be mapped counts as
        // different.
        same = FALSE;
        HANDLE mapping = CreateFileMappingW(handle, nullptr, PAGE_READONLY, 0, file.TotalSize(), nullptr);
        if (!mapping) {
            g_log.PrintW(L"ChecksumFileByMem CreateFileMapping error:%d, path:%ws", GetLastError(), path);
        } else {
            const BYTE* view = static_cast<const BYTE*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, file.TotalSize()));
            if (!view) {
                g_log.PrintW(L"ChecksumFileByMem MapViewOfFile error:%d, path:%ws", GetLastError(), path);
            } else {
                same = TRUE;
                DWORD offset = 0;
                for (const MemoryFile::Block& block : file.Blocks()) {
                    if (!block.empty() && memcmp(view + offset, block.data(), block.size()) != 0) {
                        g_log.PrintW(L"ChecksumFileByMem memcmp return not same, path:%ws", path);
                        same = FALSE;
                        break;
                    }
                    offset += static_cast<DWORD>(block.size());
                }
                UnmapViewOfFile(view);
            }
            CloseHandle(mapping);
        }
    }
    CloseHandle(handle);
    return same;
}
