#include "vx_string_table.h"

#include <shlwapi.h>

#include "tinyxml.h"
#include "vx_definition_blocks.h"
#include "vx_hex.h"

VxString& VxString::Instance() {
    static VxString* table = new VxString;
    return *table;
}

BOOL VxString::LoadStrings(UINT id) {
    m_strings.clear();
    return ForEachDefinition(id, "string", [this](const TiXmlElement& element) {
        if (strcmp(element.Value(), "s") != 0) return;
        const char* number = element.Attribute("id");
        if (!number) return;
        const UINT key = static_cast<UINT>(DecimalToInt(number));
        if (m_strings.count(key)) return;
        const TiXmlNode* first = element.FirstChild();
        const TiXmlText* body = first ? first->ToText() : NULL;
        m_strings[key] = body ? ATL::ToWide(body->Value(), CP_UTF8) : CString();
    });
}

LPCWSTR VxString::GetString(UINT id) const {
    std::unordered_map<UINT, CString>::const_iterator found = m_strings.find(id);
    return found == m_strings.end() ? NULL : found->second.GetString();
}

void ExpandStringReferences(CString& text) {
    static const wchar_t kMarker[] = L"%str";
    const int markerLength = 4;
    int start = 0;
    while (!text.IsEmpty()) {
        const int at = text.Find(kMarker, start);
        if (at < 0) break;
        const int number = StrToIntW(text.GetString() + at + markerLength);
        if (number <= 0) break;
        const int close = text.Find(L'%', at + markerLength);
        if (close < 0) break;
        const CString inserted(VxString::Instance().GetString(static_cast<UINT>(number)));
        text = text.Left(at) + inserted + text.Mid(close + 1);
        start = at + inserted.GetLength();
    }
}
