// Which fonts the system lists as installed (the value names under the
// Fonts key of the registry). The kit picks its face from them; Wine lists
// neither YaHei nor SimSun, so tests put their own list behind this seam.
#pragma once

#include <windows.h>

class IInstalledFonts {
public:
    virtual ~IInstalledFonts() {}
    // TRUE when the Fonts key holds a value of that name whose text can be read.
    virtual BOOL HasFontEntry(const wchar_t* valueName) = 0;
};

// The font list in force: the registry's unless a test installed its own.
IInstalledFonts& InstalledFonts();
// Installs a replacement (null puts the registry back). Not thread-safe:
// tests call it before anything asks.
void SetInstalledFonts(IInstalledFonts* fonts);
