/*
 * Moves WMI property values and scaled numbers into the fixed-size fields of a row. The readers
 * share one typed fetch that empties the variant on any mismatch, so each needs only one type
 * check before it writes.
 */
#include "inspect/wmi_property.h"

#include <cwchar>

#include "com_ptr.h"
#include "cstring.h"

namespace anti_cheat {

namespace {

// The property's value when it has the wanted type; VT_EMPTY otherwise.
void GetTyped(IWbemClassObject* object, const wchar_t* name, VARTYPE type, CComVariant& value) {
    // The type must match exactly; nothing is converted. Clear resets vt to VT_EMPTY, which is
    // what makes the callers skip their write.
    if (!object || FAILED(object->Get(name, 0, &value, nullptr, nullptr)) || value.vt != type) value.Clear();
}

}  // namespace

// wcsncpy writes no terminator when the text fills its count, so the last character is set by hand
// and longer text is cut.
void CopyRowText(RowText& field, const wchar_t* text) {
    if (!text) text = L"";
    wcsncpy(field, text, kRowTextChars - 1);
    field[kRowTextChars - 1] = L'\0';
}

// Zero gives "0", not "0.000"; 1536 with a unit of 1024 gives "1.500". The unit must not be zero.
void FormatScaledText(ULONGLONG value, double unit, RowText& field) {
    CStringW text(L"0");
    if (value != 0) text.Format(L"%0.3f", static_cast<double>(value) / unit);
    CopyRowText(field, text);
}

void ReadTextProperty(IWbemClassObject* object, const wchar_t* name, RowText& field) {
    CComVariant value;
    GetTyped(object, name, VT_BSTR, value);
    if (value.vt == VT_BSTR) CopyRowText(field, value.bstrVal);
}

void ReadInt32Property(IWbemClassObject* object, const wchar_t* name, LONG& field) {
    CComVariant value;
    GetTyped(object, name, VT_I4, value);
    if (value.vt == VT_I4) field = value.lVal;
}

void ReadInt64Property(IWbemClassObject* object, const wchar_t* name, LONGLONG& field) {
    CComVariant value;
    GetTyped(object, name, VT_I8, value);
    if (value.vt == VT_I8) field = value.llVal;
}

}  // namespace anti_cheat
