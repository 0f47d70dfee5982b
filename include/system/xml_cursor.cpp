/*
 * Keeps a position in a TinyXML tree and moves, reads and edits relative to it. Loading drops the
 * position, so a successful GoToPath has to come before the child, sibling, attribute and text
 * calls, which otherwise return FALSE. GoToPath leaves the path to WalkPath, which splits it into
 * parts, follows them down from the root and, if asked, has CreateChain build what is missing. The
 * position is a plain pointer into the tree, which the document owns.
 */
#include "xml_cursor.h"

#include <cstring>

#include "vxwin/framework/dutfconv.h"
#include "xml_text.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsAnyName(const char* name) { return !name || !*name; }

// Appends the parts from index `from` as a chain of last children.
TiXmlElement* CreateChain(TiXmlNode* parent, const CXmlPathParts& parts, int from) {
    TiXmlElement* last = nullptr;
    for (int i = from; i < parts.GetCount(); ++i) {
        // LinkEndChild takes ownership of the new element and returns that same node, so the cast
        // back is valid. Each new element then becomes the parent of the next.
        last = static_cast<TiXmlElement*>(parent->LinkEndChild(new TiXmlElement(parts.GetAt(i))));
        parent = last;
    }
    return last;
}

}  // namespace

BOOL CXmlPathParts::Split(const char* path) {
    Clear();
    if (!path) return FALSE;
    const char* p = path;
    while (*p) {
        const char* start = p;
        while (*p && !IsSeparator(*p)) ++p;
        // No characters before a separator means an empty part: "a//b" keeps "a" and fails, while
        // "a/b/" gives two parts and succeeds. An empty path succeeds with no parts.
        if (p == start) return FALSE;
        m_parts.push_back(std::string(start, p));
        if (*p) ++p;  // one separator; a trailing one ends the path
    }
    return TRUE;
}

// The pointer refers to the stored string and is good only until the next Split or Clear.
const char* CXmlPathParts::GetAt(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_parts[index].c_str();
}

BOOL CXmlCursor::LoadFromText(const char* text) { return LoadFromTextEx(text, TIXML_ENCODING_UNKNOWN); }

BOOL CXmlCursor::LoadFromTextEx(const char* text, int encoding) {
    m_document.Clear();
    m_document.ClearError();
    // Clear has deleted the tree this pointed into, so the pointer must go even if the load then
    // fails.
    m_current = nullptr;
    if (!text) return FALSE;
    return ParseXmlText(m_document, text, static_cast<TiXmlEncoding>(encoding)) ? TRUE : FALSE;
}

TiXmlElement* CXmlCursor::WalkPath(const char* path, BOOL create) {
    CXmlPathParts parts;
    parts.Split(path);  // parts found before an empty run are the whole path
    if (parts.GetCount() == 0) return nullptr;

    TiXmlElement* root = m_document.RootElement();
    if (!root) {
        if (!create) return nullptr;
        // The declaration is linked ahead of the root because XML allows it only at the start.
        m_document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "no"));
        return CreateChain(&m_document, parts, 0);
    }
    // The first part names the root itself, not a child of it. A different root name fails even
    // with create.
    if (strcmp(root->Value(), parts.GetAt(0)) != 0) return nullptr;

    TiXmlElement* element = root;
    for (int i = 1; i < parts.GetCount(); ++i) {
        // Only the first child of that name is followed, with no going back. If the second of two
        // "b" elements holds "c", the path "a/b/c" still stops at the first, and create adds a new
        // "c" there.
        TiXmlElement* child = element->FirstChildElement(parts.GetAt(i));
        if (!child) return create ? CreateChain(element, parts, i) : nullptr;
        element = child;
    }
    return element;
}

BOOL CXmlCursor::GoToPath(const char* path, BOOL create) {
    // A failed move here clears the position, unlike IntoFirstChild and ToNextSibling, which keep
    // it on a miss.
    m_current = (!path || !*path) ? m_document.RootElement() : WalkPath(path, create);
    return m_current != nullptr;
}

BOOL CXmlCursor::IntoFirstChild(const char* name) {
    if (!m_current) return FALSE;
    TiXmlElement* child = IsAnyName(name) ? m_current->FirstChildElement() : m_current->FirstChildElement(name);
    if (!child) return FALSE;
    m_current = child;
    return TRUE;
}

// Since a miss leaves the position alone, a loop over siblings ends on the last match.
BOOL CXmlCursor::ToNextSibling(const char* name) {
    if (!m_current) return FALSE;
    TiXmlElement* next = IsAnyName(name) ? m_current->NextSiblingElement() : m_current->NextSiblingElement(name);
    if (!next) return FALSE;
    m_current = next;
    return TRUE;
}

BOOL CXmlCursor::ReadAttributeW(const char* name, CStringW& value) const {
    value.Empty();
    if (!m_current || !name) return FALSE;
    const char* text = m_current->Attribute(name);
    if (!text) return FALSE;
    DUTF8ToUTF16Ex<128> wide(text);
    value = wide.GetResult();
    return TRUE;
}

BOOL CXmlCursor::PutAttributeW(const char* name, const wchar_t* value) {
    if (!m_current || !value || !name) return FALSE;
    DUTF16ToUTF8Ex<128> utf8(value);
    // TinyXML overwrites an attribute that already has this name, so repeated calls add no
    // duplicates.
    m_current->SetAttribute(name, utf8.GetResult());
    return TRUE;
}

BOOL CXmlCursor::PutAttribute(const char* name, const char* value) {
    if (!m_current || !value || !name) return FALSE;
    m_current->SetAttribute(name, value);
    return TRUE;
}

BOOL CXmlCursor::PutAttributeInt(const char* name, int value) {
    if (!m_current || !name) return FALSE;
    m_current->SetAttribute(name, value);
    return TRUE;
}

// Without descend the position stays on the parent, so repeated calls append siblings; with it,
// the next call works inside the new element.
BOOL CXmlCursor::AddChild(const char* name, BOOL descend) {
    if (IsAnyName(name) || !m_current) return FALSE;
    TiXmlNode* child = m_current->LinkEndChild(new TiXmlElement(name));
    if (descend) m_current = static_cast<TiXmlElement*>(child);
    return TRUE;
}

BOOL CXmlCursor::PutTextW(const wchar_t* text, BOOL cdata) {
    if (!m_current || !text) return FALSE;
    DUTF16ToUTF8Ex<128> utf8(text);
    TiXmlText* node = new TiXmlText(utf8.GetResult());
    node->SetCDATA(cdata != FALSE);
    TiXmlNode* first = m_current->FirstChild();
    if (first) {
        // ReplaceChild inserts a clone of the node, so this one must be deleted here. LinkEndChild
        // below takes the node itself, and deleting it there would leave a dangling child.
        m_current->ReplaceChild(first, *node);
        delete node;
    } else {
        m_current->LinkEndChild(node);
    }
    return TRUE;
}

CStringA CXmlCursor::ToText() const {
    TiXmlPrinter printer;
    m_document.Accept(&printer);
    return CStringA(printer.CStr());
}
