// What the image and button element tests share: the fixture tables, an
// element loaded from XML and placed, painting into a test canvas, and
// colour comparisons that allow for rounding in the blends.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "../kit_draw/test_canvas.h"
#include "../kit_elements/element_support.h"
#include "tinyxml.h"

inline CStringW ImageFixtures() { return testbed::FixturesFolder(L"kit_images"); }

// The program's tables with the fixture folder's blocks after them.
inline void LoadImageTables() {
    VxResourceLoader::Instance().SetResourceFolder(ImageFixtures());
    VxString::Instance().LoadStrings(60002);
    VxSkinRegistry::Instance().LoadSkins(60000);
    VxStyleRegistry::Instance().LoadStyles(60001);
}

class ImageTablesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { LoadImageTables(); }
};

// Loads the XML into the element and gives it the rectangle.
template <typename Element>
std::unique_ptr<Element> Made(const char* xml, int left, int top, int right, int bottom) {
    std::unique_ptr<Element> element(new Element);
    EXPECT_TRUE(LoadFromXml(*element, xml)) << xml;
    const RECT rect = {left, top, right, bottom};
    element->SetRect(&rect);
    return element;
}

inline void Paint(CVxWindow& element, const TestCanvas& canvas) {
    element.SendElementMessage(WM_PAINT, reinterpret_cast<WPARAM>(canvas.dc()), 0);
    GdiFlush();
}

inline uint32_t Rgb(int r, int g, int b) {
    return (uint32_t(r & 0xFF) << 16) | (uint32_t(g & 0xFF) << 8) | uint32_t(b & 0xFF);
}

// Each channel within tolerance.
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

// The size the element measures for itself (WM_NCCALCSIZE) and the answer.
struct Measured {
    SIZE size;
    LRESULT result;
};

inline Measured Measure(CVxWindow& element, int cx = 0, int cy = 0, BOOL useGiven = FALSE) {
    Measured measured = {{cx, cy}, 0};
    measured.result = element.SendElementMessage(WM_NCCALCSIZE, useGiven, reinterpret_cast<LPARAM>(&measured.size));
    return measured;
}

// One element made from each case's XML, painted on a white canvas, and one
// pixel read back.
struct PixelCase {
    const char* xml;
    int x, y;
    uint32_t expected;
};

template <typename Element, size_t N>
void ExpectPixels(const PixelCase (&cases)[N], const RECT& rect, int width, int height, int tolerance = 2) {
    for (const PixelCase& c : cases) {
        TestCanvas canvas(width, height, 0xFFFFFFFF);
        std::unique_ptr<Element> element = Made<Element>(c.xml, rect.left, rect.top, rect.right, rect.bottom);
        Paint(*element, canvas);
        EXPECT_TRUE(Near(canvas.Rgb(c.x, c.y), c.expected, tolerance)) << c.xml << " at " << c.x << "," << c.y;
    }
}
