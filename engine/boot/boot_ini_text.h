// Edits the text of boot.ini in place, line by line, so that everything the
// loader and the user keep there (other entries, their order and case,
// comments, blank lines, line ends) stays as it was. Works on the file's
// bytes: the names it looks for are ASCII, and in the double-byte code
// pages neither '[' at a line start nor '=' can be part of another
// character.
#pragma once

#include <windows.h>

#include "cstring.h"

namespace velmarch {

// Adds the entry "<entryPath>="<title>"" to [operating systems] (replacing
// an entry of the same path), and sets default=<entryPath> and
// timeout=<timeout> in [boot loader]. A missing section is added: [boot
// loader] first, [operating systems] last.
CStringA AddBootIniEntry(const CStringA& text, const char* entryPath, const char* title, int timeout);

}  // namespace velmarch
