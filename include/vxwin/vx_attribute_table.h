// Attributes that only store a number or a colour, looked up in a table of
// names and the members they set.
#pragma once

#include <windows.h>

#include <cstddef>

#include "cstring.h"

struct VxNumberAttribute {
    const char* name;
    int* member;
};

struct VxColorAttribute {
    const char* name;
    COLORREF* member;
};

// Sets the member of the name (decimal, or RRGGBB); FALSE when the table
// has no such name.
BOOL SetNumberAttribute(const CStringA& name, const CStringA& value, const VxNumberAttribute* table, size_t count);
BOOL SetColorAttribute(const CStringA& name, const CStringA& value, const VxColorAttribute* table, size_t count);

template <size_t N>
BOOL SetNumberAttribute(const CStringA& name, const CStringA& value, const VxNumberAttribute (&table)[N]) {
    return SetNumberAttribute(name, value, table, N);
}

template <size_t N>
BOOL SetColorAttribute(const CStringA& name, const CStringA& value, const VxColorAttribute (&table)[N]) {
    return SetColorAttribute(name, value, table, N);
}
