#include "xml_depth_guard.h"

#include <vector>

namespace {

// TinyXML's own reading of white space, names and keywords, so that the
// walk below moves through a text exactly as the parser does.
struct TinyXmlLexer : TiXmlBase {
    static const char* Skip(const char* p, TiXmlEncoding encoding) { return SkipWhiteSpace(p, encoding); }
    static const char* Name(const char* p, TIXML_STRING* name, TiXmlEncoding encoding) {
        return ReadName(p, name, encoding);
    }
    static bool Equal(const char* p, const char* tag, bool ignoreCase, TiXmlEncoding encoding) {
        return StringEqual(p, tag, ignoreCase, encoding);
    }
    static bool StartsName(char c, TiXmlEncoding encoding) {
        return IsAlpha(static_cast<unsigned char>(c), encoding) || c == '_';
    }
};

enum NodeKind { kDeclaration, kComment, kCdata, kUnknown, kElement };

// As TiXmlNode::Identify tells a node from the '<' that opens it.
NodeKind Identify(const char* p, TiXmlEncoding encoding) {
    if (TinyXmlLexer::Equal(p, "<?xml", true, encoding)) return kDeclaration;
    if (TinyXmlLexer::Equal(p, "<!--", false, encoding)) return kComment;
    if (TinyXmlLexer::Equal(p, "<![CDATA[", false, encoding)) return kCdata;
    if (TinyXmlLexer::Equal(p, "<!", false, encoding)) return kUnknown;
    return TinyXmlLexer::StartsName(p[1], encoding) ? kElement : kUnknown;
}

// The nodes that hold no others are read by TinyXML's own classes; only
// elements nest. A declaration's encoding is given out for the document
// level, where it changes how the rest of the text is read.
const char* ParseLeaf(NodeKind kind, const char* p, TiXmlEncoding encoding, TIXML_STRING* declaredEncoding) {
    switch (kind) {
    case kDeclaration: {
        TiXmlDeclaration declaration;
        p = declaration.Parse(p, nullptr, encoding);
        if (declaredEncoding) *declaredEncoding = declaration.Encoding();
        return p;
    }
    case kComment: {
        TiXmlComment comment;
        return comment.Parse(p, nullptr, encoding);
    }
    case kCdata: {
        TiXmlText text("");
        text.SetCDATA(true);
        return text.Parse(p, nullptr, encoding);
    }
    default: {
        TiXmlUnknown unknown;
        return unknown.Parse(p, nullptr, encoding);
    }
    }
}

// An element's content as TiXmlElement::ReadValue reads it, up to the '<'
// of a child element or of an end tag; null where the parser stops with
// an error (the text ends inside the element).
const char* ReadContent(const char* p, TiXmlEncoding encoding) {
    const char* withWhiteSpace = p;
    p = TinyXmlLexer::Skip(p, encoding);
    while (p && *p) {
        if (*p != '<') {
            TiXmlText text("");
            p = text.Parse(TiXmlBase::IsWhiteSpaceCondensed() ? p : withWhiteSpace, nullptr, encoding);
        } else if (TinyXmlLexer::Equal(p, "</", false, encoding)) {
            return p;
        } else {
            const NodeKind kind = Identify(p, encoding);
            if (kind == kElement) return p;
            p = ParseLeaf(kind, p, encoding, nullptr);
        }
        withWhiteSpace = p;
        p = TinyXmlLexer::Skip(p, encoding);
    }
    return nullptr;
}

// One element with everything inside it, from the '<' of its start tag, as
// TiXmlElement::Parse reads it, with the elements still open kept on a
// list instead of on the stack. The position after the element; null where
// the parser would stop with an error, or (tooDeep) where more than
// maxDepth elements would be open at once.
const char* ScanElement(const char* p, TiXmlEncoding encoding, int maxDepth, bool& tooDeep) {
    std::vector<TIXML_STRING> endTags;
    for (;;) {
        p = TinyXmlLexer::Skip(p, encoding);
        if (!p || *p != '<') return nullptr;
        p = TinyXmlLexer::Skip(p + 1, encoding);
        TIXML_STRING name;
        p = TinyXmlLexer::Name(p, &name, encoding);
        if (!p || !*p) return nullptr;
        bool empty = false;
        for (;;) {
            p = TinyXmlLexer::Skip(p, encoding);
            if (!p || !*p) return nullptr;
            if (*p == '/') {
                if (p[1] != '>') return nullptr;
                p += 2;
                empty = true;
                break;
            }
            if (*p == '>') {
                ++p;
                break;
            }
            // The parser also refuses a repeated attribute; reading on past
            // one can only make a text look deeper than the parser finds it.
            TiXmlAttribute attribute;
            p = attribute.Parse(p, nullptr, encoding);
            if (!p || !*p) return nullptr;
        }
        if (!empty) {
            if (static_cast<int>(endTags.size()) >= maxDepth) {
                tooDeep = true;
                return nullptr;
            }
            endTags.push_back(TIXML_STRING("</") + name);
        } else if (endTags.empty()) {
            return p;
        }
        // The innermost open element's content, ended by its end tag or
        // interrupted by a child element that the outer loop reads.
        for (;;) {
            p = ReadContent(p, encoding);
            if (!p) return nullptr;
            if (!TinyXmlLexer::Equal(p, "</", false, encoding)) break;
            const TIXML_STRING& endTag = endTags.back();
            if (!TinyXmlLexer::Equal(p, endTag.c_str(), false, encoding)) return nullptr;
            p = TinyXmlLexer::Skip(p + endTag.length(), encoding);
            if (!p || *p != '>') return nullptr;
            ++p;
            endTags.pop_back();
            if (endTags.empty()) return p;
        }
    }
}

// As TiXmlDocument::Parse takes the encoding from the first declaration.
TiXmlEncoding EncodingOfDeclaration(const TIXML_STRING& declared) {
    const char* name = declared.c_str();
    if (!*name || TinyXmlLexer::Equal(name, "UTF-8", true, TIXML_ENCODING_UNKNOWN) ||
        TinyXmlLexer::Equal(name, "UTF8", true, TIXML_ENCODING_UNKNOWN))
        return TIXML_ENCODING_UTF8;
    return TIXML_ENCODING_LEGACY;
}

}  // namespace

bool XmlDepthWithin(const char* text, TiXmlEncoding encoding, int maxDepth) {
    if (!text || !*text) return true;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    // The byte order mark, which the parser takes for UTF-8.
    if (encoding == TIXML_ENCODING_UNKNOWN && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        encoding = TIXML_ENCODING_UTF8;
    const char* p = TinyXmlLexer::Skip(text, encoding);
    while (p && *p && *p == '<') {
        const NodeKind kind = Identify(p, encoding);
        if (kind == kElement) {
            bool tooDeep = false;
            p = ScanElement(p, encoding, maxDepth, tooDeep);
            if (tooDeep) return false;
        } else {
            TIXML_STRING declared;
            p = ParseLeaf(kind, p, encoding, &declared);
            if (encoding == TIXML_ENCODING_UNKNOWN && kind == kDeclaration) encoding = EncodingOfDeclaration(declared);
        }
        p = TinyXmlLexer::Skip(p, encoding);
    }
    return true;
}
