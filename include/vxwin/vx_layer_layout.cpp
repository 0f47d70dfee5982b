/*
 * Turns the attributes of a layer's root element into sizes and window styles, and sorts client
 * points into border zones for sizing. VxReadLayerSettings sets and clears bits in the styles it
 * is given, so it expects a freshly constructed VxLayerSettings. Flags left from an earlier read
 * would stay.
 */
#include "vx_layer_layout.h"

#include <shlwapi.h>

#include "tinyxml.h"

namespace {

int NumberAttribute(const TiXmlElement& element, const char* name) {
    const char* value = element.Attribute(name);
    return value ? StrToIntA(value) : 0;
}

const char* TextAttribute(const TiXmlElement& element, const char* name) {
    const char* value = element.Attribute(name);
    return value ? value : "";
}

}  // namespace

VxLayerSettings::VxLayerSettings()
    : width(0),
      height(0),
      minWidth(0),
      minHeight(0),
      style(VX_LAYER_BASE_STYLE),
      exStyle(VX_LAYER_BASE_EX_STYLE),
      resizable(FALSE),
      holdSize(FALSE),
      movable(TRUE) {}

void VxReadLayerSettings(const TiXmlElement& layer, VxLayerSettings* settings) {
    VxLayerSettings& s = *settings;
    s.frameSkin = TextAttribute(layer, "frame");
    s.title = ATL::ToWide(TextAttribute(layer, "title"), CP_UTF8);
    s.width = NumberAttribute(layer, "width");
    s.height = NumberAttribute(layer, "height");
    s.minWidth = NumberAttribute(layer, "min_width");
    s.minHeight = NumberAttribute(layer, "min_height");
    if (NumberAttribute(layer, "appwin")) s.exStyle |= WS_EX_APPWINDOW;
    if (NumberAttribute(layer, "layered")) s.exStyle |= WS_EX_LAYERED;
    // This comes after "layered" because a child gives WS_EX_LAYERED up again, and WS_POPUP must
    // go since Windows does not allow it together with WS_CHILD. The early return leaves resizable
    // and holdSize at FALSE and movable at TRUE, their constructed values.
    if (NumberAttribute(layer, "child")) {
        s.style &= ~static_cast<DWORD>(WS_POPUP | WS_SYSMENU);
        s.exStyle &= ~static_cast<DWORD>(WS_EX_LAYERED);
        s.style |= WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
        return;
    }
    s.holdSize = NumberAttribute(layer, "holdsize") != 0;
    s.resizable = NumberAttribute(layer, "resize") != 0;
    if (s.resizable) {
        s.style |= WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    } else {
        s.style &= ~static_cast<DWORD>(WS_MAXIMIZEBOX);
        s.style |= WS_MINIMIZEBOX;
    }
    if (NumberAttribute(layer, "noborder"))
        s.exStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
    else
        s.exStyle |= WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE;
    s.movable = NumberAttribute(layer, "nomove") == 0;
}

int VxBorderHitTest(int x, int y, int w, int h, BOOL resizable, BOOL childWindow) {
    const int kBorder = 4;
    if (!resizable || childWindow || w <= 0 || h <= 0) return HTCLIENT;
    if (x >= kBorder && x < w - kBorder && y >= kBorder && y < h - kBorder) return HTCLIENT;
    struct Zone {
        RECT rect;
        int code;
    } zones[] = {
        {{0, 0, kBorder, kBorder}, HTTOPLEFT},
        {{w - kBorder, 0, w, kBorder}, HTTOPRIGHT},
        {{kBorder, 0, w - kBorder, kBorder}, HTTOP},
        {{0, kBorder, kBorder, h - kBorder}, HTLEFT},
        {{0, h - kBorder, kBorder, h}, HTBOTTOMLEFT},
        {{kBorder, h - kBorder, w - kBorder, h}, HTBOTTOM},
        {{w - kBorder, h - kBorder, w, h}, HTBOTTOMRIGHT},
        {{w - kBorder, kBorder, w, h}, HTRIGHT},
    };
    const POINT point = {x, y};
    // The first match wins. The right zone reaches down to h and overlaps the bottom right corner,
    // so the corner has to stand before it: in a 100 by 50 client area (98, 48) gives
    // HTBOTTOMRIGHT and (98, 20) gives HTRIGHT. PtInRect leaves out the right and bottom edges, so
    // zones that share an edge do not overlap.
    for (const Zone& zone : zones)
        if (PtInRect(&zone.rect, point)) return zone.code;
    // Points outside the client area, such as x = -1, match no zone.
    return HTCLIENT;
}
