/*
 * Turns comma-separated placement text into up to four items, each a number with its reference
 * point, and resolves single items to coordinates along an axis.
 */
#include "vx_wnd_pos.h"

#include <cstring>

#include "vx_hex.h"

void ParsePosText(const char* text, VxWndPos* pos) {
    if (!pos) return;
    memset(pos, 0, sizeof(*pos));
    if (!text) return;
    int count = 0;
    const char* cursor = text;
    while (count < 4) {
        VxWndPosItem& item = pos->items[count];
        // The prefixes come in this order only: "-|5" is a far-edge item whose
        // value "|5" reads as 0.
        if (*cursor == '|') {
            item.fromCenter = TRUE;
            ++cursor;
        }
        if (*cursor == '-') {
            item.fromFarEdge = TRUE;
            ++cursor;
        }
        item.value = DecimalToInt(cursor);
        ++count;
        const char* comma = strchr(cursor, ',');
        if (!comma) break;
        cursor = comma + 1;
    }
    // "1,2,3" fills three items but stores 0, so readers must go by count and not by the items.
    pos->count = (count == 2 || count == 4) ? count : 0;
}

int ResolvePosItem(const VxWndPosItem& item, int origin, int extent) {
    // With origin 10 and extent 100, "|-20" gives 10 + 50 - 20 = 40.
    if (item.fromCenter) return origin + extent / 2 + (item.fromFarEdge ? -item.value : item.value);
    if (item.fromFarEdge) return origin + extent - item.value;
    return origin + item.value;
}
