// Reading the reference data that fixtures.sh made on the host.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "cstring.h"

namespace fixtures {

// T:\foundation_docs\<relative>
CStringW Path(const wchar_t* relative);
// The file's bytes; the test fails when the file is missing.
std::string Bytes(const wchar_t* relative);
// The file's lines without their line ends; empty lines dropped.
std::vector<std::string> Lines(const wchar_t* relative);
std::vector<std::string> Fields(const std::string& line, char separator);
// "-" is the empty byte string.
std::string FromHex(const std::string& hex);
std::string ToHex(const void* data, size_t size);
CStringW Utf8ToWide(const std::string& text);
std::string WideToUtf8(const wchar_t* text);
// A fresh scratch folder D:\tests\<prefix>_<test name>: each test runs in
// its own process, possibly beside the others.
CStringW ScratchFolder();

// Places a text so that its NUL is the last committed unit before an
// inaccessible page: a scanner that reads past the NUL faults.
class TextAtPageEnd {
public:
    TextAtPageEnd();
    ~TextAtPageEnd();
    TextAtPageEnd(const TextAtPageEnd&) = delete;
    TextAtPageEnd& operator=(const TextAtPageEnd&) = delete;

    bool IsReady() const { return m_region != nullptr; }
    // The copy, valid until the next Place.
    const wchar_t* Place(const wchar_t* text);

private:
    BYTE* m_region;
    SIZE_T m_page;
};

}  // namespace fixtures
