// The project's own text string with the ATL CString vocabulary the code base
// is written in: CStringW (16-bit), CStringA (8-bit) and CString (= CStringW).
//
// Formatting follows the Microsoft C runtime, not C99: in a wide format "%s"
// takes a wide string and "%S" a narrow one, "%I64d" is a 64-bit integer.
// mingw's C99 stdio reads these differently, so Format goes through msvcrt's
// _vsnwprintf / _vsnprintf (see cstring.cpp).
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <string>

namespace ATL {

namespace detail {

// Character-type specific primitives; everything else in CStringT is generic.
template <typename T> struct CharTraits;

template <> struct CharTraits<wchar_t> {
    typedef char OtherChar;
    static int Length(const wchar_t* s);
    static wchar_t ToLower(wchar_t c);
    static wchar_t ToUpper(wchar_t c);
    static bool IsSpace(wchar_t c);
    // Both pointers go straight to the C runtime, so neither may be null; CStringT::CompareNoCase
    // swaps a null for the empty text before calling.
    static int CompareNoCase(const wchar_t* a, const wchar_t* b);
    // The buffer starts at 256 characters and doubles until the text fits. A null format gives an
    // empty text, and so does output that still does not fit at 64M characters.
    static std::wstring FormatV(const wchar_t* format, va_list args);
    static std::wstring FromOther(const char* s, int length, UINT codePage);
};

template <> struct CharTraits<char> {
    typedef wchar_t OtherChar;
    static int Length(const char* s);
    // Works byte by byte, so a multi-byte character is not seen as one unit. The byte passes
    // through unsigned char because tolower is undefined for negative values other than EOF.
    static char ToLower(char c);
    static char ToUpper(char c);
    static bool IsSpace(char c);
    static int CompareNoCase(const char* a, const char* b);
    static std::string FormatV(const char* format, va_list args);
    static std::string FromOther(const wchar_t* s, int length, UINT codePage);
};

}  // namespace detail

// Text is kept by length, so it can hold NULs that GetLength counts but a reader of the C pointer
// stops at. Null text pointers are taken as empty text throughout.
template <typename T>
class CStringT {
public:
    typedef T XCHAR;
    typedef const T* PCXSTR;
    typedef typename detail::CharTraits<T>::OtherChar YCHAR;
    typedef std::basic_string<T> Buffer;

    CStringT() {}
    CStringT(const CStringT& other) : m_text(other.m_text) {}
    CStringT(const T* text) { Assign(text); }
    // Takes exactly length characters without stopping at a NUL, so that many must be readable. A
    // null text or a length of zero or less gives an empty text.
    CStringT(const T* text, int length) : m_text(text ? text : EmptyText(), text && length > 0 ? length : 0) {}
    CStringT(T ch, int repeat = 1) : m_text(repeat > 0 ? repeat : 0, ch) {}
    // Text of the other width converts through the ANSI code page, as in ATL.
    CStringT(const YCHAR* text) { AssignOther(text); }
    // Keeps embedded NULs, which the pointer constructor would cut at; Left, Right, Mid and
    // Tokenize build their results through it.
    explicit CStringT(const Buffer& text) : m_text(text) {}

    CStringT& operator=(const CStringT& other) { m_text = other.m_text; return *this; }
    CStringT& operator=(const T* text) { Assign(text); return *this; }
    CStringT& operator=(const YCHAR* text) { AssignOther(text); return *this; }
    CStringT& operator=(T ch) { m_text.assign(1, ch); return *this; }

    // The pointer belongs to this object and holds until the text is next changed or destroyed.
    // Variadic calls such as Format do not apply this conversion, so pass GetString() there.
    operator PCXSTR() const { return m_text.c_str(); }
    PCXSTR GetString() const { return m_text.c_str(); }
    const Buffer& Str() const { return m_text; }

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }

    T GetAt(int index) const { return m_text[index]; }
    T operator[](int index) const { return m_text[index]; }
    // No range check here or in GetAt: index must be at least 0 and below GetLength().
    void SetAt(int index, T ch) { m_text[index] = ch; }

    CStringT& operator+=(const CStringT& other) { m_text += other.m_text; return *this; }
    CStringT& operator+=(const T* text) { if (text) m_text += text; return *this; }
    CStringT& operator+=(T ch) { m_text += ch; return *this; }
    // Converts into a temporary through CP_ACP first; a null pointer yields an empty temporary and
    // appends nothing.
    CStringT& operator+=(const YCHAR* text) { m_text += CStringT(text).m_text; return *this; }
    void Append(const T* text) { *this += text; }
    void Append(const T* text, int length) { if (text && length > 0) m_text.append(text, length); }
    void AppendChar(T ch) { m_text += ch; }

    int Compare(const T* other) const { return m_text.compare(other ? other : EmptyText()); }
    // Compares through C pointers, so text behind an embedded NUL is ignored, whereas Compare uses
    // the full stored length of this text.
    int CompareNoCase(const T* other) const {
        return detail::CharTraits<T>::CompareNoCase(m_text.c_str(), other ? other : EmptyText());
    }

    CStringT& MakeLower() {
        for (size_t i = 0; i < m_text.size(); ++i) m_text[i] = detail::CharTraits<T>::ToLower(m_text[i]);
        return *this;
    }
    CStringT& MakeUpper() {
        for (size_t i = 0; i < m_text.size(); ++i) m_text[i] = detail::CharTraits<T>::ToUpper(m_text[i]);
        return *this;
    }

    int Find(T ch, int start = 0) const {
        if (start < 0 || start > GetLength()) return -1;
        return ToIndex(m_text.find(ch, start));
    }
    // A start equal to GetLength() is allowed. An empty sub matches right at start, so searching
    // "abc" for "" from 3 gives 3, not -1.
    int Find(const T* sub, int start = 0) const {
        if (!sub || start < 0 || start > GetLength()) return -1;
        return ToIndex(m_text.find(sub, start));
    }
    int ReverseFind(T ch) const { return ToIndex(m_text.rfind(ch)); }
    int FindOneOf(const T* set) const { return set ? ToIndex(m_text.find_first_of(set)) : -1; }

    CStringT Left(int count) const {
        count = Clamp(count, 0, GetLength());
        return CStringT(m_text.substr(0, count));
    }
    CStringT Right(int count) const {
        // Clamping keeps the subtraction below from wrapping: a count of 9 on "hello" becomes 5
        // and returns the whole text, a negative one returns nothing.
        count = Clamp(count, 0, GetLength());
        return CStringT(m_text.substr(m_text.size() - count));
    }
    CStringT Mid(int first) const { return Mid(first, GetLength()); }
    CStringT Mid(int first, int count) const {
        // first must be clamped before count, whose upper limit depends on it; substr throws if
        // first lies past the end. Mid(3, 9) on "hello" becomes (3, 2) and gives "lo".
        first = Clamp(first, 0, GetLength());
        count = Clamp(count, 0, GetLength() - first);
        return CStringT(m_text.substr(first, count));
    }

    CStringT& Trim() { return TrimRight().TrimLeft(); }
    CStringT& Trim(T ch) { return TrimRight(ch).TrimLeft(ch); }
    CStringT& Trim(const T* set) { return TrimRight(set).TrimLeft(set); }
    CStringT& TrimLeft() {
        size_t i = 0;
        while (i < m_text.size() && detail::CharTraits<T>::IsSpace(m_text[i])) ++i;
        m_text.erase(0, i);
        return *this;
    }
    CStringT& TrimLeft(T ch) {
        size_t i = 0;
        while (i < m_text.size() && m_text[i] == ch) ++i;
        m_text.erase(0, i);
        return *this;
    }
    CStringT& TrimLeft(const T* set) {
        // When every character is in the set the search gives npos, which min lowers to the size,
        // so the whole text goes. An empty set removes nothing.
        if (set) m_text.erase(0, std::min(m_text.find_first_not_of(set), m_text.size()));
        return *this;
    }
    CStringT& TrimRight() {
        size_t n = m_text.size();
        while (n > 0 && detail::CharTraits<T>::IsSpace(m_text[n - 1])) --n;
        m_text.resize(n);
        return *this;
    }
    CStringT& TrimRight(T ch) {
        size_t n = m_text.size();
        while (n > 0 && m_text[n - 1] == ch) --n;
        m_text.resize(n);
        return *this;
    }
    CStringT& TrimRight(const T* set) {
        if (!set) return *this;
        // This is the last character to keep: for "ab--" and the set "-" it is 1, so the text is
        // cut to 2. npos means nothing is kept.
        size_t last = m_text.find_last_not_of(set);
        m_text.resize(last == Buffer::npos ? 0 : last + 1);
        return *this;
    }

    int Replace(T from, T to) {
        int count = 0;
        for (size_t i = 0; i < m_text.size(); ++i)
            if (m_text[i] == from) { m_text[i] = to; ++count; }
        return count;
    }
    int Replace(const T* from, const T* to) {
        // An empty needle would match at every position and the loop below would not end.
        if (!from || !*from) return 0;
        // Copies are taken because from or to may point into this text, which the loop rewrites.
        const Buffer needle(from), replacement(to ? to : EmptyText());
        int count = 0;
        // The search resumes behind the inserted text, so replacements are not scanned again: "a"
        // to "aa" turns "aba" into "aabaa" with a count of 2. Matches formed across a removal are
        // also left: deleting "ab" from "aabb" gives "ab".
        for (size_t pos = m_text.find(needle); pos != Buffer::npos;
             pos = m_text.find(needle, pos + replacement.size())) {
            m_text.replace(pos, needle.size(), replacement);
            ++count;
        }
        return count;
    }
    int Remove(T ch) {
        const size_t before = m_text.size();
        Buffer kept;
        kept.reserve(before);
        for (size_t i = 0; i < before; ++i)
            if (m_text[i] != ch) kept += m_text[i];
        m_text.swap(kept);
        return static_cast<int>(before - m_text.size());
    }
    int Insert(int index, T ch) {
        // An index past the end appends and a negative one inserts at the front; the return value
        // is the new length.
        index = Clamp(index, 0, GetLength());
        m_text.insert(m_text.begin() + index, ch);
        return GetLength();
    }
    int Insert(int index, const T* text) {
        index = Clamp(index, 0, GetLength());
        if (text) m_text.insert(index, text);
        return GetLength();
    }
    int Delete(int index, int count = 1) {
        // The index is checked because erase throws past the end; a count beyond the tail just
        // removes the tail. The remaining length is returned even when nothing was removed.
        if (index >= 0 && index < GetLength() && count > 0) m_text.erase(index, count);
        return GetLength();
    }

    // ATL's Tokenize: skips leading delimiters, returns the next token and
    // moves start behind it; at the end returns an empty text and sets start
    // to -1. Empty tokens are never returned.
    CStringT Tokenize(const T* delimiters, int& start) const {
        // A start of -1 stays -1, so calling again after the end is harmless. With "a,,b" and ",",
        // start goes 0, 2, 4, -1 while the results are "a", "b" and the empty text.
        if (start < 0 || !delimiters) { start = -1; return CStringT(); }
        size_t from = m_text.find_first_not_of(delimiters, start);
        if (from == Buffer::npos) { start = -1; return CStringT(); }
        size_t to = m_text.find_first_of(delimiters, from);
        if (to == Buffer::npos) to = m_text.size();
        // Steps over the one delimiter that ended the token. A token reaching the end leaves start
        // at the length, and the next call then reports -1.
        start = static_cast<int>(to < m_text.size() ? to + 1 : to);
        return CStringT(m_text.substr(from, to - from));
    }

    void Format(const T* format, ...) {
        va_list args;
        va_start(args, format);
        FormatV(format, args);
        va_end(args);
    }
    void AppendFormat(const T* format, ...) {
        va_list args;
        va_start(args, format);
        m_text += detail::CharTraits<T>::FormatV(format, args);
        va_end(args);
    }
    // The result is complete before the old text is replaced, so the arguments may point into this
    // same text.
    void FormatV(const T* format, va_list args) { m_text = detail::CharTraits<T>::FormatV(format, args); }

    // Out-parameter access for Win32 calls: GetBuffer(n) gives room for n
    // characters plus a terminator; ReleaseBuffer(-1) takes the text up to
    // the first NUL.
    T* GetBuffer(int minLength = 0) {
        // Grows but does not shrink, and keeps the existing text. Until ReleaseBuffer is called,
        // GetLength() counts the padding too: GetBuffer(260) on an empty text reports 260.
        if (minLength > GetLength()) m_text.resize(minLength);
        return &m_text[0];
    }
    T* GetBufferSetLength(int length) {
        // Unlike GetBuffer this can also shorten the text. The length is final, so ToWide and
        // ToNarrow fill exactly that many characters and need no ReleaseBuffer.
        m_text.resize(length > 0 ? length : 0);
        return const_cast<T*>(m_text.data());
    }
    void ReleaseBuffer(int newLength = -1) {
        if (newLength < 0) newLength = detail::CharTraits<T>::Length(m_text.c_str());
        // The clamp means a release can shorten the text but not extend it past what GetBuffer
        // provided.
        m_text.resize(Clamp(newLength, 0, GetLength()));
    }
    void Truncate(int length) { m_text.resize(Clamp(length, 0, GetLength())); }

    friend CStringT operator+(const CStringT& a, const CStringT& b) { CStringT r(a); r += b; return r; }
    friend CStringT operator+(const CStringT& a, const T* b) { CStringT r(a); r += b; return r; }
    friend CStringT operator+(const T* a, const CStringT& b) { CStringT r(a); r += b; return r; }
    // Without this overload, adding a character would also match pointer arithmetic on the
    // converted text pointer and be ambiguous.
    friend CStringT operator+(const CStringT& a, T b) { CStringT r(a); r += b; return r; }
    friend CStringT operator+(T a, const CStringT& b) { CStringT r(a); r += b; return r; }

    friend bool operator==(const CStringT& a, const CStringT& b) { return a.m_text == b.m_text; }
    // Compares contents rather than addresses; a null pointer equals an empty text.
    friend bool operator==(const CStringT& a, const T* b) { return a.Compare(b) == 0; }
    friend bool operator==(const T* a, const CStringT& b) { return b.Compare(a) == 0; }
    friend bool operator!=(const CStringT& a, const CStringT& b) { return !(a == b); }
    friend bool operator!=(const CStringT& a, const T* b) { return !(a == b); }
    friend bool operator!=(const T* a, const CStringT& b) { return !(b == a); }
    // Orders by character value, so it is case-sensitive and takes no account of locale.
    friend bool operator<(const CStringT& a, const CStringT& b) { return a.m_text < b.m_text; }
    friend bool operator>(const CStringT& a, const CStringT& b) { return b.m_text < a.m_text; }

private:
    static const T* EmptyText() { static const T empty[1] = {0}; return empty; }
    static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static int ToIndex(size_t pos) { return pos == Buffer::npos ? -1 : static_cast<int>(pos); }
    void Assign(const T* text) { if (text) m_text.assign(text); else m_text.clear(); }
    void AssignOther(const YCHAR* text) {
        // The -1 has the source measured up to its NUL. A failed conversion leaves this text
        // empty, not unchanged.
        if (text) m_text = detail::CharTraits<T>::FromOther(text, -1, CP_ACP);
        else m_text.clear();
    }

    Buffer m_text;
};

typedef CStringT<wchar_t> CStringW;
typedef CStringT<char> CStringA;
// CString is wide whether or not UNICODE is defined.
typedef CStringW CString;

// Converts between widths in a given code page (CP_ACP, CP_UTF8, 936, ...).
CStringW ToWide(const char* text, UINT codePage, int length = -1);
// length counts source characters, and a negative one measures to the NUL. The terminator is not
// converted, so it does not count in the result; null, empty or unconvertible input gives an empty
// text.
CStringA ToNarrow(const wchar_t* text, UINT codePage, int length = -1);

// ATL's conversion classes, for call sites that want a temporary pointer.
class CA2W {
public:
    // The converted text lives in this object. Used as a temporary in a call, its pointer lasts
    // until the end of the full expression, so do not store it; the same goes for CW2A.
    explicit CA2W(const char* text, UINT codePage = CP_ACP) : m_text(ToWide(text, codePage)) {}
    operator const wchar_t*() const { return m_text; }
private:
    CStringW m_text;
};

class CW2A {
public:
    explicit CW2A(const wchar_t* text, UINT codePage = CP_ACP) : m_text(ToNarrow(text, codePage)) {}
    operator const char*() const { return m_text; }
private:
    CStringA m_text;
};

}  // namespace ATL

using ATL::CString;
using ATL::CStringA;
using ATL::CStringW;
using ATL::CA2W;
using ATL::CW2A;
