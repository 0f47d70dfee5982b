/*
 * Loads INI text into a map of sections, each a multimap of keys, and builds the text anew from
 * that map when saving. LoadFile reads and decodes the bytes, ParseText cuts them into lines, and
 * ParseLine files each pair under m_currentSection, the state that links one line to the next.
 * Names pass through Lower on storing and on lookup, so the two must stay in step. Saving runs the
 * other way: BuildText, Encode, then ReplaceFileContents.
 */
#include "ini_document.h"

#include <string>
#include <vector>

#include "file_replace.h"

namespace {

const wchar_t kWhiteSpace[] = L" \t\r\n\v\f";

// Reads the whole file; FALSE when it cannot be opened, needs more than 32
// bits of size, is over the limit, or the read comes up short.
BOOL ReadWholeFile(const wchar_t* path, DWORD limit, std::vector<BYTE>& bytes) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    LARGE_INTEGER size;
    BOOL ok = GetFileSizeEx(file, &size) && size.HighPart == 0 && size.LowPart <= limit;
    if (ok) {
        bytes.assign(size.LowPart, 0);
        DWORD read = 0;
        // An empty file skips the read, since an empty vector has no first element to point at.
        ok = size.LowPart == 0 ||
             (ReadFile(file, &bytes[0], size.LowPart, &read, nullptr) && read == size.LowPart);
    }
    CloseHandle(file);
    return ok;
}

CStringW Decode(const std::vector<BYTE>& bytes, int encoding) {
    CStringW text;
    if (encoding == kIniUtf16LE) {
        // An odd last byte is not part of any unit and is dropped.
        text = CStringW(reinterpret_cast<const wchar_t*>(&bytes[0]), static_cast<int>(bytes.size() / 2));
    } else {
        const UINT codePage = encoding == kIniUtf8 ? CP_UTF8 : CP_ACP;
        text = ATL::ToWide(reinterpret_cast<const char*>(&bytes[0]), codePage, static_cast<int>(bytes.size()));
    }
    // Text after an embedded NUL is cut off here, because ParseText takes a NUL-terminated string
    // and would not see it.
    const int nul = text.Find(L'\0');
    if (nul >= 0) text.Truncate(nul);
    return text;
}

// The byte-order mark is put in front here and needs no removal on load: ParseText starts at the
// first '[' and so steps over it.
std::string Encode(const CStringW& text, int encoding) {
    if (encoding == kIniUtf16LE) {
        std::string bytes("\xFF\xFE");
        bytes.append(reinterpret_cast<const char*>(text.GetString()), text.GetLength() * sizeof(wchar_t));
        return bytes;
    }
    if (encoding == kIniUtf8) return "\xEF\xBB\xBF" + ATL::ToNarrow(text, CP_UTF8).Str();
    return ATL::ToNarrow(text, CP_ACP).Str();
}

}  // namespace

CStringW CIniDocument::Lower(const wchar_t* name) {
    CStringW lower(name);
    lower.MakeLower();
    return lower;
}

void CIniDocument::Clear() {
    m_sections.clear();
    // A key line before the first section of the next text must not land in
    // the last section of this one.
    m_currentSection.Empty();
}

BOOL CIniDocument::LoadFile(const wchar_t* path, int encoding) {
    Clear();
    std::vector<BYTE> bytes;
    if (!path || !ReadWholeFile(path, kMaxFileSize, bytes)) return FALSE;
    // Two bytes or fewer hold at most a UTF-16 mark and no usable section. This also guarantees
    // Decode a non-empty vector, whose first element it takes the address of.
    if (bytes.size() <= 2) return FALSE;
    CStringW text = Decode(bytes, encoding);
    if (text.IsEmpty()) return FALSE;
    // Lines are split at '\n' alone, so a lone CR must become one. A CR LF pair turns into two
    // line ends, and the blank line between them is accepted by ParseLine.
    text.Replace(L'\r', L'\n');
    return ParseText(text);
}

BOOL CIniDocument::ParseText(const wchar_t* text) {
    if (!text) return FALSE;
    const CStringW all(text);
    int start = all.Find(L'[');
    if (start < 0) return FALSE;
    while (start < all.GetLength()) {
        int end = all.Find(L'\n', start);
        end = end < 0 ? all.GetLength() : end + 1;
        if (!ParseLine(all.Mid(start, end - start))) return FALSE;
        start = end;
    }
    return TRUE;
}

BOOL CIniDocument::ParseLine(CStringW line) {
    line.Trim(kWhiteSpace);
    line.Trim(L' ');
    if (line.IsEmpty()) return TRUE;
    const wchar_t first = line.GetAt(0);
    if (first == L';' || first == L'#') return TRUE;

    const int length = line.GetLength();
    // The header only changes m_currentSection; the section enters the map with its first key. A
    // section name that turns up again adds its keys to the earlier section. "[]" or "[ ]" is an
    // error.
    if (first == L'[' && line.GetAt(length - 1) == L']' && length >= 2) {
        CStringW name = line.Mid(1, length - 2);
        name.Trim(L' ');
        if (name.IsEmpty()) return FALSE;
        m_currentSection = Lower(name);
        return TRUE;
    }

    // The first '=' divides the line, so later ones belong to the value: "a=/x=1" gives key "a"
    // and value "/x=1". An empty value is allowed, an empty key is not.
    const int equals = line.Find(L'=');
    if (equals < 0) return FALSE;
    CStringW key = line.Left(equals);
    key.TrimRight(L' ');
    if (key.IsEmpty()) return FALSE;
    CStringW value = line.Mid(equals + 1);
    value.TrimLeft(L' ');
    m_sections[m_currentSection].insert(KeyMap::value_type(Lower(key), value));
    return TRUE;
}

const wchar_t* CIniDocument::GetValue(const wchar_t* section, const wchar_t* key,
                                      const wchar_t* defaultValue) const {
    SectionMap::const_iterator found = m_sections.find(Lower(section));
    if (found == m_sections.end()) return defaultValue;
    // Equal keys stand in the order they were inserted, so the last of them is the one just before
    // the end of the range. The check for an empty range must come first, or the step back would
    // land on another key.
    std::pair<KeyMap::const_iterator, KeyMap::const_iterator> range = found->second.equal_range(Lower(key));
    if (range.first == range.second) return defaultValue;
    --range.second;
    return range.second->second.GetString();
}

BOOL CIniDocument::SetValue(const wchar_t* section, const wchar_t* key, const wchar_t* value) {
    KeyMap& keys = m_sections[Lower(section)];
    const CStringW name = Lower(key);
    // All entries of the key go before the new one is inserted, because insert on a multimap adds
    // and never replaces.
    keys.erase(name);
    keys.insert(KeyMap::value_type(name, CStringW(value)));
    return TRUE;
}

// Writes what the maps hold, in their sorted order; comments and blank lines were not stored and
// so do not appear.
CStringW CIniDocument::BuildText() const {
    CStringW text;
    for (SectionMap::const_iterator s = m_sections.begin(); s != m_sections.end(); ++s) {
        text += L"[";
        text += s->first;
        text += L"]\r\n";
        for (KeyMap::const_iterator k = s->second.begin(); k != s->second.end(); ++k) {
            text += k->first;
            text += L"=";
            text += k->second;
            text += L"\r\n";
        }
    }
    return text;
}

BOOL CIniDocument::SaveFile(const wchar_t* path, int encoding) const {
    const std::string bytes = Encode(BuildText(), encoding);
    return ReplaceFileContents(path, bytes.data(), static_cast<DWORD>(bytes.size()));
}
