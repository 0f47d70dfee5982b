// Reads one property of a WMI result object into a row field. A property is
// taken only when it comes with the expected type; a missing property, a
// NULL value or another type leaves the field as it was (zero in a new row).
#pragma once

#include <windows.h>
#include <wbemidl.h>

#include "inspect/hardware_rows.h"

namespace anti_cheat {

void ReadTextProperty(IWbemClassObject* object, const wchar_t* name, RowText& field);   // VT_BSTR
void ReadInt32Property(IWbemClassObject* object, const wchar_t* name, LONG& field);     // VT_I4
void ReadInt64Property(IWbemClassObject* object, const wchar_t* name, LONGLONG& field); // VT_I8

}  // namespace anti_cheat
