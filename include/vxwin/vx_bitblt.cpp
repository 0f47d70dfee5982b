/*
 * Wraps the bitmap in a memory DC that lasts for one call and copies from or to it with BitBlt,
 * whose own result is the answer.
 */
#include "vx_bitblt.h"

#include "vx_memory_dc.h"

namespace {

// A memory DC compatible with the screen, as the bitmaps of the kit are.
class ScreenMemoryDC {
public:
    explicit ScreenMemoryDC(HBITMAP bitmap) : m_screen(GetDC(NULL)), m_dc(m_screen, bitmap) {}
    ~ScreenMemoryDC() {
        if (m_screen) ReleaseDC(NULL, m_screen);
    }
    const VxMemoryDC& dc() const { return m_dc; }

private:
    // Must stay declared before m_dc: members are built in declaration order, and m_dc is created
    // from this DC.
    HDC m_screen;
    VxMemoryDC m_dc;
};

}  // namespace

BOOL BitBltFromBitmap(HDC target, int x, int y, int width, int height, HBITMAP source, int sourceX, int sourceY,
                      DWORD rop) {
    ScreenMemoryDC memory(source);
    if (!memory.dc().IsReady()) return FALSE;
    return BitBlt(target, x, y, width, height, memory.dc(), sourceX, sourceY, rop);
}

BOOL BitBltToBitmap(HBITMAP target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                    DWORD rop) {
    ScreenMemoryDC memory(target);
    if (!memory.dc().IsReady()) return FALSE;
    return BitBlt(memory.dc(), x, y, width, height, source, sourceX, sourceY, rop);
}
