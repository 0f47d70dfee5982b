// A whole INI text held in memory: sections of key=value lines, read from a
// file in one of three encodings (or from text) and written back whole.
// Section and key names are stored lower-cased and written in ordinal order.
//
// boot.ini is edited through this class, so nothing the loader needs may get
// lost on a rewrite: a key that occurs more than once in a section (two
// entries for the same ARC path) keeps every one of its lines, and comment
// lines (';' or '#') are passed over instead of ending the parse.
#pragma once

#include <windows.h>

#include <map>

#include "cstring.h"

enum IniEncoding {
    kIniAnsi = 1,     // the system's ANSI code page, no byte-order mark
    kIniUtf8 = 2,     // EF BB BF on save
    kIniUtf16LE = 3,  // FF FE on save
};

class CIniDocument {
public:
    enum { kMaxFileSize = 0x200000 };

    CIniDocument() {}

    // Removes every section and forgets the current section.
    void Clear();
    // Clears, reads the whole file (at most kMaxFileSize bytes), decodes and
    // parses it.
    BOOL LoadFile(const wchar_t* path, int encoding);
    // Parses text into the document without clearing it first. A line that
    // is neither a section, a key=value pair, a comment nor blank stops the
    // parse with FALSE; what was stored before it stays.
    BOOL ParseText(const wchar_t* text);

    // The stored value, or exactly defaultValue when the section or key is
    // missing. Of a key given several times, the last one read. The pointer
    // lives until the value is replaced or the document cleared.
    const wchar_t* GetValue(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue) const;
    // Sets key = value, creating the section when missing; a key given
    // several times is left with this one value. Always TRUE.
    BOOL SetValue(const wchar_t* section, const wchar_t* key, const wchar_t* value);

    // Writes the whole document into a new file beside the target and then
    // puts it in the target's place, so a failure never leaves a truncated
    // file behind.
    BOOL SaveFile(const wchar_t* path, int encoding) const;

    // The text that SaveFile writes, before encoding.
    CStringW BuildText() const;

private:
    // Equal keys keep the order in which they were read.
    typedef std::multimap<CStringW, CStringW> KeyMap;
    typedef std::map<CStringW, KeyMap> SectionMap;

    BOOL ParseLine(CStringW line);
    static CStringW Lower(const wchar_t* name);

    CStringW m_currentSection;
    SectionMap m_sections;
};
