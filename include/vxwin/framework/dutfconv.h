// One-shot conversions between UTF-16 and UTF-8: the text is converted when
// the object is built and lives as long as the object. Short texts (up to
// N units with their NUL) stay in the inline buffer; longer ones get a heap
// buffer of exactly the size needed.
#pragma once

#include <windows.h>

#include <new>

namespace vxdetail {

inline int Utf8Convert(const wchar_t* source, char* target, int room) {
    return WideCharToMultiByte(CP_UTF8, 0, source, -1, target, room, nullptr, nullptr);
}

inline int Utf8Convert(const char* source, wchar_t* target, int room) {
    return MultiByteToWideChar(CP_UTF8, 0, source, -1, target, room);
}

// Source and Target are the two unit types; N the inline buffer in units.
template <typename Source, typename Target, int N>
class DUtfConvertEx {
public:
    explicit DUtfConvertEx(const Source* source) : m_pResult(nullptr), m_nCharCount(0) {
        m_szBuffer[0] = 0;
        if (!source) return;
        m_pResult = m_szBuffer;
        const int needed = Utf8Convert(source, static_cast<Target*>(nullptr), 0);
        if (needed <= 0) return;
        if (needed > N) m_pResult = new Target[needed];  // raises on exhaustion
        m_nCharCount = Utf8Convert(source, m_pResult, needed);
        if (m_nCharCount <= 0) {
            m_nCharCount = 0;
            m_pResult[0] = 0;
        }
    }
    virtual ~DUtfConvertEx() {
        if (m_pResult != m_szBuffer) delete[] m_pResult;
    }
    DUtfConvertEx(const DUtfConvertEx&) = delete;
    DUtfConvertEx& operator=(const DUtfConvertEx&) = delete;

    // The converted text; null for a null source.
    operator const Target*() const { return m_pResult; }
    const Target* GetResult() const { return m_pResult; }
    bool IsInline() const { return m_pResult == m_szBuffer; }

private:
    Target* m_pResult;
    Target m_szBuffer[N];

public:
    // Units in the result, the terminating NUL included; 0 on failure.
    int m_nCharCount;
};

}  // namespace vxdetail

template <int N = 128>
class DUTF16ToUTF8Ex : public vxdetail::DUtfConvertEx<wchar_t, char, N> {
public:
    explicit DUTF16ToUTF8Ex(const wchar_t* source) : vxdetail::DUtfConvertEx<wchar_t, char, N>(source) {}
};

template <int N = 128>
class DUTF8ToUTF16Ex : public vxdetail::DUtfConvertEx<char, wchar_t, N> {
public:
    explicit DUTF8ToUTF16Ex(const char* source) : vxdetail::DUtfConvertEx<char, wchar_t, N>(source) {}
};
