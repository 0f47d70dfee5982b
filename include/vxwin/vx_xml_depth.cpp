#include "vx_xml_depth.h"

#include <string.h>

namespace {

// The position after the first `close` at or after text, or null.
const char* After(const char* text, const char* close) {
    const char* found = strstr(text, close);
    return found ? found + strlen(close) : NULL;
}

bool StartsWith(const char* text, const char* prefix) { return strncmp(text, prefix, strlen(prefix)) == 0; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// What the parser takes for the first character of an element's name; any
// other markup it reads as far as the next '>'.
bool StartsElementName(char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte >= 127 || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || byte == '_';
}

// From just after "<name" to just after its '>'; says whether the tag
// closes itself ("/>"). Only a quote after '=' opens a value, so a stray
// quote cannot hide the rest of the text.
const char* EndOfStartTag(const char* p, bool* selfClosing) {
    bool afterEquals = false;
    for (; *p; ++p) {
        const char c = *p;
        if (c == '>') {
            *selfClosing = p[-1] == '/';
            return p + 1;
        }
        if ((c == '"' || c == '\'') && afterEquals) {
            const char* end = strchr(p + 1, c);
            if (!end) return NULL;
            p = end;
            afterEquals = false;
            continue;
        }
        if (c == '=')
            afterEquals = true;
        else if (!IsBlank(c))
            afterEquals = false;
    }
    return NULL;
}

}  // namespace

BOOL VxXmlNestsDeeperThan(const char* text, int limit) {
    if (!text) return FALSE;
    int depth = 0;
    const char* p = text;
    while ((p = strchr(p, '<')) != NULL) {
        if (StartsWith(p, "<!--")) {
            p = After(p + 4, "-->");
        } else if (StartsWith(p, "<![CDATA[")) {
            p = After(p + 9, "]]>");
        } else if (p[1] == '/') {
            if (depth > 0) --depth;
            p = After(p + 2, ">");
        } else if (StartsElementName(p[1])) {
            bool selfClosing = false;
            p = EndOfStartTag(p + 2, &selfClosing);
            if (!selfClosing && ++depth > limit) return TRUE;
        } else {
            // Declarations and the like: the nearest end, so that nothing
            // the parser reads as elements is skipped.
            p = After(p + 1, ">");
        }
        if (!p) break;
    }
    return FALSE;
}
