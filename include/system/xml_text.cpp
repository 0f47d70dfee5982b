#include "xml_text.h"

#include <cstring>
#include <string>

#include "xml_depth_guard.h"

bool ParseXmlBytes(TiXmlDocument& document, const char* bytes, size_t length, TiXmlEncoding encoding) {
    document.Clear();
    document.ClearError();
    const char* end = bytes ? static_cast<const char*>(memchr(bytes, 0, length)) : nullptr;
    const size_t size = bytes ? (end ? static_cast<size_t>(end - bytes) : length) : 0;
    std::string padded;
    padded.reserve(size + kXmlTextPadding);
    padded.append(bytes ? bytes : "", size);
    padded.append(kXmlTextPadding, '\0');
    // The depth check reads the text with TinyXML's own lexer: the padded
    // copy, too. The parser, and the tree after it, recurse once per level
    // of a text from outside: one nested too deep is refused unread.
    if (!XmlDepthWithin(padded.data(), encoding, kMaxXmlElementDepth)) {
        document.SetError(TiXmlBase::TIXML_ERROR_PARSING_ELEMENT, nullptr, nullptr, encoding);
        return false;
    }
    document.Parse(padded.data(), nullptr, encoding);
    // TinyXML lets a text of declarations or comments alone pass, one cut
    // inside its declaration too; no reader has a use for a document
    // without an element.
    if (!document.Error() && !document.RootElement())
        document.SetError(TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY, nullptr, nullptr, encoding);
    return !document.Error();
}

bool ParseXmlText(TiXmlDocument& document, const char* text, TiXmlEncoding encoding) {
    return ParseXmlBytes(document, text, text ? strlen(text) : 0, encoding);
}
