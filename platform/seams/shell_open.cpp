/*
 * Checks a link's characters and scheme, and passes it on to a replaceable opener only if both are
 * accepted. A replacement therefore sees the same filtered links as the shell.
 */
#include "shell_open.h"

#include <shellapi.h>

namespace {

BOOL RealShellOpen(LPCWSTR url) {
    HINSTANCE result = ShellExecuteW(NULL, L"open", url, NULL, NULL, SW_SHOWNORMAL);
    // ShellExecuteW returns a number, not a real handle: values up to 32 are errors.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

ShellOpenFunction g_open = &RealShellOpen;

// prefix is lower-case ASCII.
BOOL StartsWithNoCase(LPCWSTR text, const char* prefix) {
    for (; *prefix; ++prefix, ++text) {
        WCHAR c = *text;
        if (c >= L'A' && c <= L'Z') c = static_cast<WCHAR>(c - L'A' + L'a');
        // A text shorter than the prefix stops here, as its terminator matches no prefix
        // character.
        if (c != static_cast<WCHAR>(*prefix)) return FALSE;
    }
    return TRUE;
}

}  // namespace

BOOL IsOpenableLink(LPCWSTR url, UINT allowedSchemes) {
    if (!url || !*url) return FALSE;
    for (LPCWSTR c = url; *c; ++c) {
        if (*c < 0x20 || *c == 0x7F) return FALSE;
    }
    if (allowedSchemes & LINK_WEB) {
        if ((StartsWithNoCase(url, "http://") && url[7]) || (StartsWithNoCase(url, "https://") && url[8]))
            return TRUE;
    }
    if ((allowedSchemes & LINK_MAILTO) && StartsWithNoCase(url, "mailto:") && url[7]) return TRUE;
    return FALSE;
}

BOOL OpenLink(LPCWSTR url, UINT allowedSchemes) {
    if (!IsOpenableLink(url, allowedSchemes)) return FALSE;
    return g_open(url);
}

void SetShellOpenFunction(ShellOpenFunction function) { g_open = function ? function : &RealShellOpen; }
