// Lets a window draw over chosen elements: called before the element paints
// (FALSE skips the element's own painting) and after it.
#pragma once

#include <windows.h>

class CVxWindow;

class IVxWindowPaintHook {
public:
    virtual BOOL NotifyPaint(CVxWindow* element, HDC dc, const RECT* rect, BOOL before) = 0;

protected:
    ~IVxWindowPaintHook() {}
};
