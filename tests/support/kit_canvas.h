// What the window kit's tests paint into and read back: a 32-bit top-down
// DIB section selected into a memory DC, made with plain Win32 calls so
// that the tests read pixels independently of the kit's own bitmap class
// (pixels read as 0xAARRGGBB), and the colour comparisons and counts they
// make on it.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "cstring.h"
#include "testbed.h"

class TestCanvas {
public:
    TestCanvas(int width, int height, uint32_t fill = 0) : m_width(width), m_height(height) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = NULL;
        m_bitmap = CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &bits, NULL, 0);
        m_bits = static_cast<uint32_t*>(bits);
        m_dc = CreateCompatibleDC(NULL);
        m_previous = SelectObject(m_dc, m_bitmap);
        Fill(fill);
    }
    ~TestCanvas() {
        SelectObject(m_dc, m_previous);
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
    }
    TestCanvas(const TestCanvas&) = delete;
    TestCanvas& operator=(const TestCanvas&) = delete;

    HDC dc() const { return m_dc; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    void Fill(uint32_t pixel) {
        GdiFlush();
        for (int i = 0; i < m_width * m_height; ++i) m_bits[i] = pixel;
    }
    uint32_t At(int x, int y) const {
        GdiFlush();
        return m_bits[y * m_width + x];
    }
    // The colour without the alpha byte, which GDI leaves at 0.
    uint32_t Rgb(int x, int y) const { return At(x, y) & 0x00FFFFFF; }
    void Set(int x, int y, uint32_t pixel) {
        GdiFlush();
        m_bits[y * m_width + x] = pixel;
    }
    // Pixels different from background inside [left, right) x [top, bottom).
    int CountDifferent(uint32_t background, int left, int top, int right, int bottom) const {
        GdiFlush();
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if ((m_bits[y * m_width + x] & 0x00FFFFFF) != (background & 0x00FFFFFF)) ++count;
        return count;
    }
    bool SameAs(const TestCanvas& other) const {
        GdiFlush();
        if (other.m_width != m_width || other.m_height != m_height) return false;
        for (int i = 0; i < m_width * m_height; ++i)
            if ((m_bits[i] & 0x00FFFFFF) != (other.m_bits[i] & 0x00FFFFFF)) return false;
        return true;
    }

private:
    int m_width;
    int m_height;
    HBITMAP m_bitmap;
    uint32_t* m_bits;
    HDC m_dc;
    HGDIOBJ m_previous;
};

// 0x00RRGGBB, the way a COLORREF reads back from a 32-bit DIB.
inline uint32_t PixelOf(COLORREF color) {
    return (uint32_t(GetRValue(color)) << 16) | (uint32_t(GetGValue(color)) << 8) | GetBValue(color);
}

inline uint32_t Rgb(int r, int g, int b) {
    return (uint32_t(r & 0xFF) << 16) | (uint32_t(g & 0xFF) << 8) | uint32_t(b & 0xFF);
}

// Each channel within tolerance (blends round in their own ways).
inline ::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance = 2) {
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = int((actual >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) {
            char text[64];
            wsprintfA(text, "%06X, expected %06X", actual & 0xFFFFFF, expected & 0xFFFFFF);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

// Pixels within tolerance of the colour inside [left, right) x [top, bottom).
inline int CountNear(const TestCanvas& canvas, uint32_t colour, int left, int top, int right, int bottom,
                     int tolerance = 3) {
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (Near(canvas.Rgb(x, y), colour, tolerance)) ++count;
    return count;
}

// Pixels of exactly one colour in row y between left (inclusive) and right.
inline int CountInRow(const TestCanvas& canvas, int y, int left, int right, uint32_t rgb) {
    int count = 0;
    for (int x = left; x < right; ++x)
        if (canvas.Rgb(x, y) == rgb) ++count;
    return count;
}

inline int CountInArea(const TestCanvas& canvas, int left, int top, int right, int bottom, uint32_t rgb) {
    int count = 0;
    for (int y = top; y < bottom; ++y) count += CountInRow(canvas, y, left, right, rgb);
    return count;
}

inline bool CopyFixture(const wchar_t* from, const wchar_t* to) { return CopyFileW(from, to, FALSE) != 0; }
