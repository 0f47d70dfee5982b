// Whether a downloaded picture can be shown: a file that is cut off or holds
// something else (an error page, say) must not be kept under the picture's
// name, where it would be taken for the picture on every later start.
#pragma once

#include <windows.h>

// GDI+ decodes every pixel of the file, not only its header. GDI+ must be
// running (VxEnsureGdiplus).
BOOL IsDrawablePicture(const wchar_t* path);
