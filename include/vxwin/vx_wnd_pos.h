// The "pos" placement of an element: two or four items "[|][-]n", x1, y1
// and optionally x2, y2. '|' counts from the centre of the container, '-'
// from its far edge: "0,0,-0,-0" fills the container, "|-77,160,|77,177"
// is 154 pixels wide and centred, "|-124,-80" puts the top-left corner
// 124 pixels left of the centre and 80 above the bottom.
#pragma once

#include <windows.h>

struct VxWndPosItem {
    BOOL fromCenter;
    BOOL fromFarEdge;
    int value;
};

struct VxWndPos {
    int count;  // 0, 2 or 4
    VxWndPosItem items[4];  // x1, y1, x2, y2
};

// Parses the text into pos; a count other than 2 or 4 is stored as 0.
// Items after the fourth are ignored.
void ParsePosText(const char* text, VxWndPos* pos);

// One item against an axis that starts at origin and is extent long.
int ResolvePosItem(const VxWndPosItem& item, int origin, int extent);
