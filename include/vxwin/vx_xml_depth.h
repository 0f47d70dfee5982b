// The kit's XML is read by a parser that recurses once per level of
// elements, and the kit's layouts are then loaded, hit-tested, painted and
// taken apart by recursion too. A layout id missing from the program's
// resources is read from a file in the writable working folder, so the
// nesting is checked on the raw text, before anything parses it.
#pragma once

#include <windows.h>

// Far above any layout or table the program has (they nest a dozen deep).
const int VX_MAX_XML_DEPTH = 256;

// TRUE when elements in the text nest deeper than the limit. Markup that
// is not an element (comments, CDATA, declarations, processing
// instructions) and quoted attribute values do not count; where the text
// is not well formed the count errs towards deeper.
BOOL VxXmlNestsDeeperThan(const char* text, int limit);
