// What the window kit's element tests share beyond the canvas: the kit's
// tables loaded with a fixture folder's blocks after them, elements loaded
// from XML text and placed as a container places them, rectangles, and a
// canvas saved as a picture for a person to look at.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include "kit_canvas.h"
#include "tinyxml.h"
#include "vxwin/vx_gdiplus.h"
#include "vxwin/vx_resource_loader.h"
#include "vxwin/vx_skin_registry.h"
#include "vxwin/vx_string_table.h"
#include "vxwin/vx_style_registry.h"
#include "vxwin/vx_window.h"

// The program's tables (built-in resources 60000 to 60002) with the blocks
// of the named fixture folder after them, in the order the program loads
// them.
inline void LoadKitTablesFrom(const wchar_t* fixtures) {
    VxResourceLoader::Instance().SetResourceFolder(testbed::FixturesFolder(fixtures));
    VxString::Instance().LoadStrings(60002);
    VxSkinRegistry::Instance().LoadSkins(60000);
    VxStyleRegistry::Instance().LoadStyles(60001);
}

// A parsed piece of XML that keeps its elements alive while they are used.
class XmlFragment {
public:
    explicit XmlFragment(const char* xml) { m_document.Parse(xml, NULL, TIXML_ENCODING_UTF8); }
    const TiXmlElement* root() const { return m_document.RootElement(); }
    bool ok() const { return !m_document.Error() && m_document.RootElement() != NULL; }

private:
    TiXmlDocument m_document;
};

// Parses one XML element and loads it into the object.
inline BOOL LoadFromXml(CVxObject& object, const char* xml) {
    XmlFragment fragment(xml);
    return fragment.ok() ? object.Load(fragment.root()) : FALSE;
}

// Places an element the way a container does: at (x, y) with the extent
// (cx, cy) it may use.
inline void Place(CVxWindow& element, int x, int y, int cx, int cy) {
    WINDOWPOS position = {};
    position.x = x;
    position.y = y;
    position.cx = cx;
    position.cy = cy;
    element.SendElementMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
}

inline void Paint(CVxWindow& element, HDC dc) { element.SendElementMessage(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0); }

inline void Paint(CVxWindow& element, const TestCanvas& canvas) {
    Paint(element, canvas.dc());
    GdiFlush();
}

inline RECT MakeRect(LONG left, LONG top, LONG right, LONG bottom) {
    RECT rect = {left, top, right, bottom};
    return rect;
}

inline ::testing::AssertionResult RectIs(const RECT& actual, LONG left, LONG top, LONG right, LONG bottom) {
    if (actual.left == left && actual.top == top && actual.right == right && actual.bottom == bottom)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rect (" << actual.left << "," << actual.top << "," << actual.right << ","
                                         << actual.bottom << "), expected (" << left << "," << top << "," << right
                                         << "," << bottom << ")";
}

// The canvas as an opaque PNG file: a window that is not layered shows its
// colours whatever alpha GDI left in them.
inline bool SaveCanvasPng(const TestCanvas& canvas, const wchar_t* path) {
    VxEnsureGdiplus();
    GdiFlush();
    HBITMAP bitmap = static_cast<HBITMAP>(GetCurrentObject(canvas.dc(), OBJ_BITMAP));
    DIBSECTION section = {};
    if (GetObjectW(bitmap, sizeof(section), &section) != sizeof(section)) return false;
    Gdiplus::Bitmap picture(canvas.width(), canvas.height(), section.dsBm.bmWidthBytes, PixelFormat32bppRGB,
                            static_cast<BYTE*>(section.dsBm.bmBits));
    const CLSID png = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
    return picture.Save(path, &png, NULL) == Gdiplus::Ok;
}
