// Opening a link in the user's browser or mail program. Links come from
// layouts and from the downloaded catalogue, so only web and mail addresses
// are ever handed to the shell: anything else would be run as a file or a
// command. Tests and the demo build replace the shell call (under Wine it
// would start a browser).
#pragma once

#include <windows.h>

enum LinkSchemes {
    LINK_WEB = 1,       // http:// and https://
    LINK_MAILTO = 2,    // mailto:
};

typedef BOOL (*ShellOpenFunction)(LPCWSTR url);

// TRUE when url starts with one of the allowed schemes (case-blind) and holds
// no control character.
BOOL IsOpenableLink(LPCWSTR url, UINT allowedSchemes);
// ShellExecuteW "open" of url when IsOpenableLink; FALSE otherwise, or when
// the shell refused it.
BOOL OpenLink(LPCWSTR url, UINT allowedSchemes);
// Installs a replacement for the shell call (null puts the real call back).
void SetShellOpenFunction(ShellOpenFunction function);
