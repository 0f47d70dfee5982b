// What the value-element tests share beyond the kit's test support: the
// fixture folder and canvases prepared as the host prepares its memory
// bitmap.
#pragma once

#include <windows.h>

#include "kit_support.h"

// The program's tables with the fixture folder's blocks after them.
inline void LoadValueTables() { LoadKitTablesFrom(L"kit_values"); }

// A canvas as the host's painter leaves its DC: text drawn without a box.
inline void PrepareLikeHost(TestCanvas& canvas) { SetBkMode(canvas.dc(), TRANSPARENT); }
