// What the configuration tests share: their fixtures on T:\config, scratch
// folders on D:, and small file helpers.
#pragma once

#include <windows.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "cstring.h"

namespace config_test {

// T:\config\<relative>.
CStringW Fixture(const wchar_t* relative);
// The bytes of a fixture file; the test fails when it is missing.
std::vector<BYTE> FixtureBytes(const wchar_t* relative);
// A fresh, empty scratch folder for one test (D:\tests\config_<name>).
CStringW Scratch(const wchar_t* name);

bool FileExists(const wchar_t* path);
bool FolderExists(const wchar_t* path);
std::vector<BYTE> ReadBytes(const wchar_t* path);
bool WriteBytes(const wchar_t* path, const void* data, size_t size);
inline std::string AsText(const std::vector<BYTE>& bytes) { return std::string(bytes.begin(), bytes.end()); }
inline bool WriteText(const wchar_t* path, const char* text) { return WriteBytes(path, text, strlen(text)); }

// Every file and folder below root, as relative paths ("sub\\inner.txt");
// folders end in a backslash.
std::set<CStringW> ListTree(const wchar_t* root);
// The files below root with their bytes, by relative path.
bool SameFiles(const wchar_t* expectedRoot, const wchar_t* actualRoot, CStringA& difference);

// The scrambling byte and the server configuration key the fixtures were
// made with.
BYTE FixtureScrambleByte();
std::vector<BYTE> FixtureKey();

}  // namespace config_test

namespace ATL {
// Readable failure messages for texts and sets of texts.
inline void PrintTo(const CStringW& text, std::ostream* out) { *out << '"' << CW2A(text, CP_UTF8).operator const char*() << '"'; }
}  // namespace ATL
