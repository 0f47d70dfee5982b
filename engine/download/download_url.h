// What a catalogue URL may do to the local file system. Image and picture
// URLs come from the server's catalogue, so they are outside input: they
// must be web addresses, and a file name taken from one must stay a plain
// name inside the folder it is meant for.
#pragma once

#include <windows.h>

#include "cstring.h"

namespace velmarch {

// TRUE for an "http://" or "https://" address (either case) with a host.
BOOL IsWebUrl(const wchar_t* url);

// TRUE when the text can only name a file inside a folder: not empty, no
// path separators, no ':' (drive or stream), none of * ? " < > | or control
// characters, not "." or "..", no trailing dot or blank (Windows would drop
// them), and not a device (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9,
// CONIN$, CONOUT$, with or without an extension). why says what is wrong.
BOOL IsPlainFileName(const CString& name, CString& why);

// The last segment of a web address's path, before any query ("?") or
// fragment ("#"), without decoding. Empty when the path is empty or ends
// in "/". FALSE (with why) when the address is not a web address or the
// segment is not a plain file name.
BOOL FileNameFromUrl(const wchar_t* url, CString& name, CString& why);

}  // namespace velmarch
