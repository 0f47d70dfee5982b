// A memory DC that holds one bitmap for the length of a scope and gives the
// previous selection back before it is deleted.
#pragma once

#include <windows.h>

class VxMemoryDC {
public:
    // A null reference DC makes the memory DC compatible with the screen.
    VxMemoryDC(HDC reference, HBITMAP bitmap)
        : m_dc(CreateCompatibleDC(reference)), m_previous(NULL) {
        if (m_dc && bitmap) m_previous = SelectObject(m_dc, bitmap);
    }
    ~VxMemoryDC() {
        if (!m_dc) return;
        if (m_previous) SelectObject(m_dc, m_previous);
        DeleteDC(m_dc);
    }
    VxMemoryDC(const VxMemoryDC&) = delete;
    VxMemoryDC& operator=(const VxMemoryDC&) = delete;

    operator HDC() const { return m_dc; }
    bool IsReady() const { return m_dc != NULL && m_previous != NULL; }

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};
