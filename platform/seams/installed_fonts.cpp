/*
 * Looks a font up by value name under the machine-wide Fonts key, through a pointer that starts at
 * a static registry reader and can be swapped; only the replacement's address is kept, so it must
 * outlive its use.
 */
#include "installed_fonts.h"

namespace {

class RegistryFonts : public IInstalledFonts {
public:
    BOOL HasFontEntry(const wchar_t* valueName) override {
        HKEY key = NULL;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", 0,
                          KEY_READ, &key) != ERROR_SUCCESS) {
            return FALSE;
        }
        wchar_t data[MAX_PATH] = {0};
        DWORD size = sizeof(data);
        DWORD type = 0;
        // Data longer than the buffer fails with ERROR_MORE_DATA, so such an entry counts as
        // absent.
        const LONG result = RegQueryValueExW(key, valueName, NULL, &type, reinterpret_cast<BYTE*>(data), &size);
        RegCloseKey(key);
        return result == ERROR_SUCCESS;
    }
};

RegistryFonts g_registryFonts;
IInstalledFonts* g_fonts = &g_registryFonts;

}  // namespace

IInstalledFonts& InstalledFonts() { return *g_fonts; }
void SetInstalledFonts(IInstalledFonts* fonts) { g_fonts = fonts ? fonts : &g_registryFonts; }
