// The tags a container creates without asking its control creator.
#pragma once

#include "vx_window.h"

class IVxControlCreator;

// A new element for the tag, constructed and not loaded, or null; a "dlg"
// or "dlgbtn" container is given the creator. The caller owns the result.
CVxWindow* VxCreateBuiltinElement(const char* tag, IVxControlCreator* creator);
