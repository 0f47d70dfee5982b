#include "cstring.h"

#include <cwchar>
#include <cwctype>
#include <cctype>
#include <cstring>
#include <vector>

// msvcrt's own formatters. mingw maps the unprefixed C99 names onto its own
// implementation, whose "%s" in wide formats reads narrow text; these two
// keep the Microsoft meaning the whole program is written against.
extern "C" {
__declspec(dllimport) int __cdecl _vsnwprintf(wchar_t*, size_t, const wchar_t*, va_list);
__declspec(dllimport) int __cdecl _vsnprintf(char*, size_t, const char*, va_list);
}

namespace ATL {
namespace detail {

namespace {

// Formats into a growing buffer. msvcrt answers -1 when the text does not fit
// and writes no terminator on an exact fit, so a result equal to the room is
// treated as "too small" as well.
template <typename T, typename Fn>
std::basic_string<T> FormatGrowing(Fn format, const T* pattern, va_list args) {
    if (!pattern) return std::basic_string<T>();
    std::vector<T> buffer(256);
    for (;;) {
        va_list copy;
        va_copy(copy, args);
        int written = format(&buffer[0], buffer.size(), pattern, copy);
        va_end(copy);
        if (written >= 0 && static_cast<size_t>(written) < buffer.size())
            return std::basic_string<T>(&buffer[0], written);
        if (buffer.size() >= (64u << 20)) return std::basic_string<T>();
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

int CharTraits<wchar_t>::Length(const wchar_t* s) { return s ? static_cast<int>(wcslen(s)) : 0; }
wchar_t CharTraits<wchar_t>::ToLower(wchar_t c) { return static_cast<wchar_t>(towlower(c)); }
wchar_t CharTraits<wchar_t>::ToUpper(wchar_t c) { return static_cast<wchar_t>(towupper(c)); }
bool CharTraits<wchar_t>::IsSpace(wchar_t c) { return iswspace(c) != 0; }
int CharTraits<wchar_t>::CompareNoCase(const wchar_t* a, const wchar_t* b) { return _wcsicmp(a, b); }
std::wstring CharTraits<wchar_t>::FormatV(const wchar_t* format, va_list args) {
    return FormatGrowing<wchar_t>(_vsnwprintf, format, args);
}
std::wstring CharTraits<wchar_t>::FromOther(const char* s, int length, UINT codePage) {
    return ToWide(s, codePage, length).Str();
}

int CharTraits<char>::Length(const char* s) { return s ? static_cast<int>(strlen(s)) : 0; }
char CharTraits<char>::ToLower(char c) { return static_cast<char>(tolower(static_cast<unsigned char>(c))); }
char CharTraits<char>::ToUpper(char c) { return static_cast<char>(toupper(static_cast<unsigned char>(c))); }
bool CharTraits<char>::IsSpace(char c) { return isspace(static_cast<unsigned char>(c)) != 0; }
int CharTraits<char>::CompareNoCase(const char* a, const char* b) { return _stricmp(a, b); }
std::string CharTraits<char>::FormatV(const char* format, va_list args) {
    return FormatGrowing<char>(_vsnprintf, format, args);
}
std::string CharTraits<char>::FromOther(const wchar_t* s, int length, UINT codePage) {
    return ToNarrow(s, codePage, length).Str();
}

}  // namespace detail

CStringW ToWide(const char* text, UINT codePage, int length) {
    if (!text) return CStringW();
    if (length < 0) length = static_cast<int>(strlen(text));
    if (length == 0) return CStringW();
    int needed = MultiByteToWideChar(codePage, 0, text, length, nullptr, 0);
    if (needed <= 0) return CStringW();
    CStringW result;
    MultiByteToWideChar(codePage, 0, text, length, result.GetBufferSetLength(needed), needed);
    return result;
}

CStringA ToNarrow(const wchar_t* text, UINT codePage, int length) {
    if (!text) return CStringA();
    if (length < 0) length = static_cast<int>(wcslen(text));
    if (length == 0) return CStringA();
    int needed = WideCharToMultiByte(codePage, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return CStringA();
    CStringA result;
    WideCharToMultiByte(codePage, 0, text, length, result.GetBufferSetLength(needed), needed, nullptr, nullptr);
    return result;
}

}  // namespace ATL
