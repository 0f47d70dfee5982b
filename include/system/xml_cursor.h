// An XML document with a current element: walks or creates element paths
// ("root/systems", '\\' works as well as '/'), and reads and writes
// attributes and text in UTF-16 while the document itself holds UTF-8.
// Names are UTF-8 and matched exactly (case-sensitive).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include <tinyxml.h>

#include "cstring.h"

// The parts of a path split at '\\' or '/'.
class CXmlPathParts {
public:
    // An empty part (a leading separator, two in a row) ends the split with
    // FALSE; the parts before it stay. One trailing separator is allowed.
    BOOL Split(const char* path);
    int GetCount() const { return static_cast<int>(m_parts.size()); }
    // Null past the end.
    const char* GetAt(int index) const;
    void Clear() { m_parts.clear(); }

private:
    std::vector<std::string> m_parts;
};

class CXmlCursor {
public:
    CXmlCursor() : m_current(nullptr) {}
    CXmlCursor(const CXmlCursor&) = delete;
    CXmlCursor& operator=(const CXmlCursor&) = delete;

    // Encoding detected by the parser.
    BOOL LoadFromText(const char* text);
    // Empties the document and parses text (through ParseXmlText); TRUE
    // when the parser reports no error. Afterwards there is no current
    // element. A text whose elements nest deeper than kMaxXmlElementDepth
    // is refused without parsing it.
    BOOL LoadFromTextEx(const char* text, int encoding);

    // Current element = the element at path, or the root for a null or empty
    // path. With create, missing elements are made (and a declaration on an
    // empty document); a second root is never made.
    BOOL GoToPath(const char* path, BOOL create);
    // A null or empty name matches any element.
    BOOL IntoFirstChild(const char* name);
    BOOL ToNextSibling(const char* name);

    // Empties value first; FALSE without a current element or attribute.
    BOOL ReadAttributeW(const char* name, CStringW& value) const;
    BOOL PutAttributeW(const char* name, const wchar_t* value);
    BOOL PutAttribute(const char* name, const char* value);
    BOOL PutAttributeInt(const char* name, int value);
    // Appends an empty element as the current element's last child.
    BOOL AddChild(const char* name, BOOL descend);
    // The text replaces the current element's first child node of any kind,
    // or becomes its only child.
    BOOL PutTextW(const wchar_t* text, BOOL cdata);

    TiXmlElement* GetCurrentElement() const { return m_current; }
    TiXmlDocument& GetDocument() { return m_document; }
    // The document as text (TinyXML's printed form).
    CStringA ToText() const;

private:
    TiXmlElement* WalkPath(const char* path, BOOL create);

    TiXmlDocument m_document;
    TiXmlElement* m_current;
};
