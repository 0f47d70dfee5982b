// The attributes of a "layer" layout's root: the window's frame skin, title,
// sizes and the window styles they make.
#pragma once

#include <windows.h>

#include "cstring.h"

class TiXmlElement;

// A layer starts as a popup with a system menu and a maximise box, in a
// control-parent frame; the attributes change that.
const DWORD VX_LAYER_BASE_STYLE = WS_POPUP | WS_SYSMENU | WS_MAXIMIZEBOX;
const DWORD VX_LAYER_BASE_EX_STYLE = WS_EX_CONTROLPARENT;

struct VxLayerSettings {
    CStringA frameSkin;
    CString title;
    int width;
    int height;
    int minWidth;
    int minHeight;
    DWORD style;
    DWORD exStyle;
    BOOL resizable;
    BOOL holdSize;
    BOOL movable;

    VxLayerSettings();
};

// Reads the root's attributes in the layout's order ("child" layers never
// read "holdsize", "resize", "noborder" and "nomove"). Missing or
// non-numeric numbers count as 0.
void VxReadLayerSettings(const TiXmlElement& layer, VxLayerSettings* settings);

// The border zone a client point lies in: HTCLIENT (1) inside the 4-pixel
// frame or for a host that cannot be sized (or is a child window), else
// HTLEFT (10) ... HTBOTTOMRIGHT (17).
int VxBorderHitTest(int x, int y, int clientWidth, int clientHeight, BOOL resizable, BOOL childWindow);
