// One unpacked archive item held in memory as the blocks the library handed
// over, written out later through a file mapping and read back to verify it.
#pragma once

#include <windows.h>

#include <vector>

#include "cstring.h"

class MemoryFile {
public:
    enum { kMaxTotalSize = 524288000 };
    typedef std::vector<BYTE> Block;

    explicit MemoryFile(const wchar_t* itemPath) : m_itemPath(itemPath), m_totalSize(0) {}

    // FALSE (and nothing kept) when the block would make the file larger
    // than kMaxTotalSize.
    BOOL AddBlock(const void* data, UINT32 size);

    const CStringW& ItemPath() const { return m_itemPath; }
    DWORD TotalSize() const { return m_totalSize; }
    const std::vector<Block>& Blocks() const { return m_blocks; }

private:
    CStringW m_itemPath;
    std::vector<Block> m_blocks;
    DWORD m_totalSize;
};

// Creates path (replacing a file there) with the file's content.
BOOL CreateFileByMem(const wchar_t* path, const MemoryFile& file);
// TRUE when path holds exactly the file's content.
BOOL ChecksumFileByMem(const wchar_t* path, const MemoryFile& file);
