// Bytes placed at the very end of their memory: the page after them cannot
// be read, so a reader that steps past their end faults at once instead of
// reading whatever happens to follow in the heap.
#pragma once

#include <windows.h>

#include <cstring>
#include <string>

namespace testbed {

class GuardedBytes {
public:
    // terminated: a NUL after the bytes is the last byte before the guard.
    GuardedBytes(const std::string& bytes, bool terminated) : m_memory(NULL), m_start(NULL), m_size(0) {
        SYSTEM_INFO system;
        GetSystemInfo(&system);
        const size_t page = system.dwPageSize;
        const size_t needed = bytes.size() + (terminated ? 1 : 0);
        const size_t pages = (needed + page - 1) / page + 1;
        m_memory = static_cast<char*>(VirtualAlloc(NULL, pages * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        if (!m_memory) return;
        char* guard = m_memory + (pages - 1) * page;
        DWORD previous = 0;
        if (!VirtualProtect(guard, page, PAGE_NOACCESS, &previous)) return;
        m_start = guard - needed;
        memcpy(m_start, bytes.data(), bytes.size());
        if (terminated) m_start[bytes.size()] = '\0';
        m_size = bytes.size();
    }
    ~GuardedBytes() {
        if (m_memory) VirtualFree(m_memory, 0, MEM_RELEASE);
    }
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;

    // Null when the pages could not be set up.
    const char* Data() const { return m_start; }
    size_t Size() const { return m_size; }

private:
    char* m_memory;
    char* m_start;
    size_t m_size;
};

}  // namespace testbed
