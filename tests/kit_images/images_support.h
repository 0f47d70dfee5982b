// What the image and button element tests share beyond the kit's test
// support: the fixture tables, an element loaded from XML and given its
// rectangle, its measurement, and tables of pixels.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "../kit_elements/element_support.h"
#include "kit_support.h"

inline CStringW ImageFixtures() { return testbed::FixturesFolder(L"kit_images"); }

// The program's tables with the fixture folder's blocks after them.
inline void LoadImageTables() { LoadKitTablesFrom(L"kit_images"); }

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
