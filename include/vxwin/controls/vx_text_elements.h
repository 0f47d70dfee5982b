// The plain text elements: their look is the element base's background
// and text. "link" differs only in being clickable in a window's header
// (the host opens its "href"); "button" is redrawn on every hover and
// press.
#pragma once

#include "vxwin/vx_window.h"

class CVxStatic : public CVxWindow {
public:
    VX_DECLARE_TAG(CVxStatic, "text")
};

class CVxLink : public CVxWindow {
public:
    VX_DECLARE_TAG(CVxLink, "link")
};

class CVxButton : public CVxWindow {
public:
    VX_DECLARE_TAG(CVxButton, "button")

    BOOL NeedRedrawWhenStateChange() override { return TRUE; }
};
