// What BeginDraw changed on a DC, so that EndDraw can give it back.
#pragma once

#include <windows.h>

struct VxTextDrawState {
    BOOL backgroundModeChanged;
    int previousBackgroundMode;
    BOOL fontChanged;
    HFONT previousFont;
    BOOL textColorChanged;
    COLORREF previousTextColor;
    BOOL backgroundColorChanged;
    COLORREF previousBackgroundColor;
    RECT textRect;  // the element's rectangle less the style's margins

    VxTextDrawState()
        : backgroundModeChanged(FALSE),
          previousBackgroundMode(OPAQUE),
          fontChanged(FALSE),
          previousFont(NULL),
          textColorChanged(FALSE),
          previousTextColor(CLR_INVALID),
          backgroundColorChanged(FALSE),
          previousBackgroundColor(CLR_INVALID),
          textRect() {}
};
