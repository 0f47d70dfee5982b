// How deep TinyXML would nest the elements of a text, found without
// building anything. TinyXML parses elements by recursion and so do the
// tree's destructor and printer: a text nested deeper than the thread's
// stack allows ends the process. The cursor refuses such a text before it
// hands it to the parser.
#pragma once

#include <tinyxml.h>

// Far deeper than any document of this system (layouts and the catalogue
// nest a handful of levels), far shallower than any thread's stack allows.
const int kMaxXmlElementDepth = 256;

// True when no element of text would be parsed more than maxDepth levels
// deep. The text is read as TinyXML reads it (the same encoding rules,
// comments, CDATA sections, declarations, unknown tags and quoted
// attribute values), so a text it cannot parse either may answer true; and
// like TinyXML it may step up to three bytes past a text cut inside a UTF-8
// sequence: ParseXmlText (xml_text.h) hands it the padded copy.
bool XmlDepthWithin(const char* text, TiXmlEncoding encoding, int maxDepth);
