/*
 * Stores an attribute's text through the member pointer of the first table entry with its name; a
 * miss changes nothing and answers FALSE, so a caller can go on to other attributes.
 */
#include "vx_attribute_table.h"

#include "vx_hex.h"

BOOL SetNumberAttribute(const CStringA& name, const CStringA& value, const VxNumberAttribute* table, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (name == table[i].name) {
            *table[i].member = DecimalToInt(value);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL SetColorAttribute(const CStringA& name, const CStringA& value, const VxColorAttribute* table, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (name == table[i].name) {
            *table[i].member = HexToColor(value);
            return TRUE;
        }
    }
    return FALSE;
}
