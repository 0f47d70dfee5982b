// What the value-element tests share: the loaded kit tables, elements
// loaded from XML and placed like a container places them, and canvases
// prepared as the host prepares its memory bitmap.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include "../kit_draw/test_canvas.h"
#include "tinyxml.h"
#include "vxwin/vx_resource_loader.h"
#include "vxwin/vx_skin_registry.h"
#include "vxwin/vx_string_table.h"
#include "vxwin/vx_style_registry.h"
#include "vxwin/vx_window.h"

// The program's tables with the fixture folder's blocks after them.
inline void LoadValueTables() {
    VxResourceLoader::Instance().SetResourceFolder(testbed::FixturesFolder(L"kit_values"));
    VxString::Instance().LoadStrings(60002);
    VxSkinRegistry::Instance().LoadSkins(60000);
    VxStyleRegistry::Instance().LoadStyles(60001);
}

inline BOOL LoadFromXml(CVxObject& object, const char* xml) {
    TiXmlDocument document;
    document.Parse(xml, NULL, TIXML_ENCODING_UTF8);
    if (document.Error() || !document.RootElement()) return FALSE;
    return object.Load(document.RootElement());
}

// Places the element at (x, y) with the extent a container would give it.
inline void Place(CVxWindow& element, int x, int y, int width, int height) {
    WINDOWPOS position = {};
    position.x = x;
    position.y = y;
    position.cx = width;
    position.cy = height;
    element.SendElementMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
}

inline void Paint(CVxWindow& element, HDC dc) { element.SendElementMessage(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0); }

// A canvas as the host's painter leaves its DC: text drawn without a box.
inline void PrepareLikeHost(TestCanvas& canvas) { SetBkMode(canvas.dc(), TRANSPARENT); }

// Pixels of one colour in row y between left (inclusive) and right.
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
