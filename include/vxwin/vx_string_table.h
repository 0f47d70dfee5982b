// The interface texts by number (the "string" resource), which layouts
// name as "%str<number>%" and windows fetch directly.
#pragma once

#include <windows.h>

#include <unordered_map>

#include "cstring.h"

class VxString {
public:
    static VxString& Instance();

    // Replaces the table by the "s" elements of every block of that id; the
    // first text of a number wins. TRUE when a block was found.
    BOOL LoadStrings(UINT id);
    // Null for an unknown number.
    LPCWSTR GetString(UINT id) const;

private:
    VxString() {}
    std::unordered_map<UINT, CString> m_strings;
};

// Replaces each "%str<n>%" by string n (an unknown n by nothing). The search
// goes on after the inserted text, so adjacent references are all replaced
// and a string that names itself is inserted once, not without end. A
// reference without its closing '%', or with n <= 0, ends the replacement.
void ExpandStringReferences(CString& text);
