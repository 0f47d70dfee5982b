// The writer: compact, or indented with CR LF line ends.
#include "vx_json.h"

namespace VxJson {

namespace {

const wchar_t kLineEnd[] = L"\r\n";

// A zero or negative count appends nothing.
void AppendBlanks(CStringW& out, int count) {
    for (int i = 0; i < count; ++i) out.AppendChar(L' ');
}

// Writes text as a JSON string literal, one UTF-16 unit at a time. The slash is escaped too, which
// JSON permits but does not require, so a/b comes out as a\/b.
void AppendQuoted(CStringW& out, const CStringW& text) {
    out.AppendChar(L'"');
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t c = text.GetAt(i);
        switch (c) {
        case L'"': out += L"\\\""; break;
        case L'/': out += L"\\/"; break;
        case L'\\': out += L"\\\\"; break;
        case L'\b': out += L"\\b"; break;
        case L'\t': out += L"\\t"; break;
        case L'\n': out += L"\\n"; break;
        case L'\f': out += L"\\f"; break;
        case L'\r': out += L"\\r"; break;
        default:
            if (c < 0x20 || (c >= 0x7F && c <= 0xFF))
                out.AppendFormat(L"\\u%04x", static_cast<unsigned int>(c));
            else
                out.AppendChar(c);
        }
    }
    out.AppendChar(L'"');
}

bool IsContainer(const Value* value) {
    return value->GetType() == kTypeArray || value->GetType() == kTypeObject;
}

}  // namespace

BOOL ValueNull::Write(CStringW& out, BOOL, int, int) const {
    out += L"null";
    return TRUE;
}

BOOL ValueBool::Write(CStringW& out, BOOL, int, int) const {
    out += m_flag ? L"true" : L"false";
    return TRUE;
}

BOOL ValueLong::Write(CStringW& out, BOOL, int, int) const {
    out.AppendFormat(L"%d", m_number);
    return TRUE;
}

BOOL ValueString::Write(CStringW& out, BOOL, int, int) const {
    AppendQuoted(out, m_text);
    return TRUE;
}

// indent is the column of the closing brace; the opening one goes wherever out already ends, so a
// nested object starts right after its key. With indent 0 and step 4, members start at column 4
// and a nested object closes at column 4. An empty object still takes two lines when pretty.
BOOL ValueObject::Write(CStringW& out, BOOL pretty, int indent, int step) const {
    out.AppendChar(L'{');
    if (pretty) out += kLineEnd;
    size_t written = 0;
    for (MemberMap::const_iterator it = m_members.begin(); it != m_members.end(); ++it) {
        // written counts the current member before the comparison, so only the final one goes
        // without a comma.
        const bool last = ++written == m_members.size();
        if (pretty) AppendBlanks(out, indent + step);
        AppendQuoted(out, it->first);
        out += pretty ? L" : " : L":";
        // A failure below ends the whole write at once and leaves the partial text in out.
        if (!it->second->Write(out, pretty, indent + step, step)) return FALSE;
        if (!last) out.AppendChar(L',');
        if (pretty) out += kLineEnd;
    }
    if (pretty) AppendBlanks(out, indent);
    out.AppendChar(L'}');
    return TRUE;
}

BOOL ValueArray::Write(CStringW& out, BOOL pretty, int indent, int step) const {
    bool broken = false;
    if (pretty) {
        // An array is spread over lines only when pretty and holding several elements or a single
        // container: [5] and [] stay on one line, [1,2] does not.
        broken = m_elements.size() > 1;
        for (size_t i = 0; !broken && i < m_elements.size(); ++i) broken = IsContainer(m_elements[i]);
    }
    out.AppendChar(L'[');
    if (broken) out += kLineEnd;
    for (size_t i = 0; i < m_elements.size(); ++i) {
        const bool last = i + 1 == m_elements.size();
        if (broken) AppendBlanks(out, indent + step);
        if (!m_elements[i]->Write(out, pretty, indent + step, step)) return FALSE;
        // The bare comma serves compact output alone, since a pretty array left on one line has at
        // most one element.
        if (!last) out += broken ? L", " : L",";
        if (broken) out += kLineEnd;
    }
    if (broken) AppendBlanks(out, indent);
    out.AppendChar(L']');
    return TRUE;
}

}  // namespace VxJson
