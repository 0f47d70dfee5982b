/*
 * Gives the tests their reference data and their working space. Path locates a fixture, Bytes
 * reads it through Path, Lines splits what Bytes returned, and Fields cuts one such line into
 * columns. The hex and UTF-8 helpers turn raw or wide data into plain text that a failed
 * expectation can print. ScratchFolder and TextAtPageEnd supply a writable folder and a guarded
 * buffer.
 */
#include "fixture_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>

#include "testbed.h"

namespace fixtures {

CStringW Path(const wchar_t* relative) {
    return testbed::FixturesFolder(L"foundation_docs") + L"\\" + relative;
}

std::string Bytes(const wchar_t* relative) {
    const CStringW path = Path(relative);
    const bool present = GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
    EXPECT_TRUE(present) << "missing fixture " << WideToUtf8(path) << " (run fixtures.sh)";
    return testbed::ReadFileBytes(path).Str();
}

std::vector<std::string> Lines(const wchar_t* relative) {
    std::vector<std::string> lines;
    const std::string text = Bytes(relative);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // The CR goes before the empty check, so a line holding only CR LF is dropped like one
        // holding only LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> Fields(const std::string& line, char separator) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t end = line.find(separator, start);
        // Empty fields are kept so that columns stay in place: "a,,b" gives three fields, and an
        // empty line gives one empty field.
        fields.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return fields;
        start = end + 1;
    }
}

std::string FromHex(const std::string& hex) {
    std::string bytes;
    if (hex == "-") return bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

std::string ToHex(const void* data, size_t size) {
    static const char digits[] = "0123456789abcdef";
    const unsigned char* p = static_cast<const unsigned char*>(data);
    std::string hex;
    for (size_t i = 0; i < size; ++i) {
        hex += digits[p[i] >> 4];
        hex += digits[p[i] & 15];
    }
    return hex;
}

CStringW Utf8ToWide(const std::string& text) {
    return ATL::ToWide(text.data(), CP_UTF8, static_cast<int>(text.size()));
}

std::string WideToUtf8(const wchar_t* text) { return ATL::ToNarrow(text, CP_UTF8).Str(); }

CStringW ScratchFolder() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    CStringW name = L"docs_";
    name += ATL::ToWide(info ? info->name() : "none", CP_UTF8);
    return testbed::FreshFolder(name);
}

TextAtPageEnd::TextAtPageEnd() : m_region(nullptr), m_page(0) {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    m_page = info.dwPageSize;
    // Two pages are reserved but only the first is committed, so any access to the second faults.
    // m_region is set only when both calls succeed, which is what IsReady reports.
    BYTE* region = static_cast<BYTE*>(VirtualAlloc(nullptr, 2 * m_page, MEM_RESERVE, PAGE_NOACCESS));
    if (region && VirtualAlloc(region, m_page, MEM_COMMIT, PAGE_READWRITE)) m_region = region;
}

TextAtPageEnd::~TextAtPageEnd() {
    if (m_region) VirtualFree(m_region, 0, MEM_RELEASE);
}

// Needs IsReady, and a text that fits one page with its NUL. With a 4096-byte page "abc" takes 4
// units, or 8 bytes, and starts at byte 4088.
const wchar_t* TextAtPageEnd::Place(const wchar_t* text) {
    const size_t units = wcslen(text) + 1;
    wchar_t* placed = reinterpret_cast<wchar_t*>(m_region + m_page) - units;
    memcpy(placed, text, units * sizeof(wchar_t));
    return placed;
}

}  // namespace fixtures
