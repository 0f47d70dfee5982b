// The operations of CVxBitmap that present it or cut regions out of it.
#include "vx_bitmap.h"

#include "vx_bitblt.h"
#include "vx_memory_dc.h"

// The whole value is compared, alpha byte included. With alpha 255 and pixel 0, 0x00112233 becomes
// 0xFF112233 and 0 stays 0. The colour bytes are not rescaled to the new alpha.
void CVxBitmap::SetAlphaExceptColor(BYTE alpha, DWORD pixel) {
    if (!m_bits) return;
    const size_t count = static_cast<size_t>(m_width) * m_height;
    const DWORD alphaBits = static_cast<DWORD>(alpha) << 24;
    for (size_t i = 0; i < count; ++i) {
        if (m_bits[i] != pixel) m_bits[i] = (m_bits[i] & 0x00FFFFFF) | alphaBits;
    }
}

// Redraws the bitmap into a fresh one, clipped to everything outside the region, then takes that
// one over. The early returns leave the original as it was.
void CVxBitmap::EraseRegion(HRGN region) {
    if (!region || !m_bitmap) return;
    CVxBitmap kept;
    if (!kept.Create(m_width, m_height)) return;
    {
        // The block ends this DC before Attach, so the new bitmap is not handed over while still
        // in use by it.
        VxMemoryDC dc(NULL, kept.GetHandle());
        if (!dc.IsReady()) return;
        HRGN outside = CreateRectRgn(0, 0, m_width, m_height);
        if (!outside) return;
        CombineRgn(outside, outside, region, RGN_DIFF);
        SelectClipRgn(dc, outside);
        // SelectClipRgn works with a copy, so the region can be deleted at once.
        DeleteObject(outside);
        // Source-over onto zeroed pixels at full constant alpha keeps the source values; the
        // clipped ones stay 0.
        AlphaBlendBitmap(dc, 0, 0, m_width, m_height, *this, 0, 0, m_width, m_height, 255);
    }
    Attach(kept);
}

BOOL CVxBitmap::Draw(HDC dc, int x, int y, DWORD rop) const {
    return BitBltFromBitmap(dc, x, y, m_width, m_height, m_bitmap, 0, 0, rop);
}

BOOL CVxBitmap::UpdateLayered(HWND window, HDC destination, int sourceX, int sourceY, BYTE constantAlpha,
                              BYTE alphaFormat, BYTE blendOperation, BYTE blendFlags, COLORREF key,
                              DWORD flags) const {
    if (!IsWindow(window)) return FALSE;
    RECT screenRect = {};
    GetWindowRect(window, &screenRect);
    return UpdateLayeredAt(window, &screenRect, destination, sourceX, sourceY, constantAlpha, alphaFormat,
                           blendOperation, blendFlags, key, flags);
}

BOOL CVxBitmap::UpdateLayeredAt(HWND window, const RECT* screenRect, HDC destination, int sourceX, int sourceY,
                                BYTE constantAlpha, BYTE alphaFormat, BYTE blendOperation, BYTE blendFlags,
                                COLORREF key, DWORD flags) const {
    return UpdateLayeredFromBitmap(m_bitmap, window, screenRect, destination, sourceX, sourceY, constantAlpha,
                                   alphaFormat, blendOperation, blendFlags, key, flags);
}

BOOL UpdateLayeredFromBitmap(HBITMAP bitmap, HWND window, const RECT* screenRect, HDC destination, int sourceX,
                             int sourceY, BYTE constantAlpha, BYTE alphaFormat, BYTE blendOperation,
                             BYTE blendFlags, COLORREF key, DWORD flags) {
    if (!bitmap || !screenRect || !IsWindow(window)) return FALSE;
    VxMemoryDC memory(destination, bitmap);
    if (!memory.IsReady()) return FALSE;
    // The window takes both place and size from this rectangle: {100, 50, 400, 250} puts it at
    // 100, 50 with 300 by 200 pixels. UpdateLayered passes the window's current rectangle, so
    // nothing moves.
    POINT position = {screenRect->left, screenRect->top};
    SIZE size = {screenRect->right - screenRect->left, screenRect->bottom - screenRect->top};
    POINT source = {sourceX, sourceY};
    // BLENDFUNCTION wants operation, flags, constant alpha, format, which is not the order of the
    // parameters.
    BLENDFUNCTION blend = {blendOperation, blendFlags, constantAlpha, alphaFormat};
    return UpdateLayeredWindow(window, destination, &position, &size, memory, &source, key, &blend, flags);
}
