// Reading what the boot-store tool prints: the identifier of an entry in a
// listing, the boot menu's timeout, and the identifier of an entry it has
// just created.
#pragma once

#include <windows.h>

#include "cstring.h"

namespace velmarch {

// TRUE for "{...}" holding only letters, digits and '-': a GUID or one of
// the well-known names such as {current}. Anything else must not go into a
// command line.
BOOL IsBootEntryId(const CString& id);

enum EarlierEntry {
    kNoEarlierEntry = 0,
    kEarlierEntryFound,
    kEarlierEntryUnreadable,  // the title is there but no usable identifier before it
};

// The identifier of the first entry titled title in a listing: the last
// "{...}" before the title's first occurrence.
EarlierEntry FindEarlierBootEntry(const CString& listing, const CString& title, CString& id);

// The boot menu's timeout in a listing, in seconds: the "timeout" line of
// its first section, the boot manager's. The tool names the lines in the
// system's language, so when there is no "timeout" line the one line of
// that section that holds a name and a plain number is taken. FALSE when
// neither is found; seconds is then empty, else decimal digits only.
BOOL ReadBootMenuTimeout(const CString& listing, CString& seconds);

// The identifier in a creation message such as "The entry {...} was
// successfully created.": the first "{...}". FALSE when there is none or it
// is not an identifier.
BOOL ReadCreatedEntryId(const CString& output, CString& id);

}  // namespace velmarch
