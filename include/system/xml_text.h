// The one way a text reaches TinyXML's parser. TinyXML takes a UTF-8
// sequence whole once it has read its first byte, and steps that many bytes
// on even where the text ends inside the sequence: a text cut there is read
// up to three bytes past its terminating NUL, beyond the end of its
// allocation. The text is parsed from a copy that ends in kXmlTextPadding
// NUL bytes, where every such step stops.
#pragma once

#include <cstddef>

#include <tinyxml.h>

// One NUL to end the text and three more for the longest step past it.
const size_t kXmlTextPadding = 4;

// Empties document and parses text (read up to its first NUL; null reads
// as an empty text) from a padded copy. A text nested deeper than
// kMaxXmlElementDepth is refused unparsed. TRUE when the parser reports no
// error and the text has an element; the document holds the error
// otherwise (and whatever the parser had read by then).
bool ParseXmlText(TiXmlDocument& document, const char* text, TiXmlEncoding encoding);
// The same for bytes that carry no terminator: length bytes, or those up
// to a NUL among them.
bool ParseXmlBytes(TiXmlDocument& document, const char* bytes, size_t length, TiXmlEncoding encoding);
