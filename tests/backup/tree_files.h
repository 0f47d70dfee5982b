// The tests' own view of a folder tree: made, listed, compared and removed
// with the file API in the extended ("\\?\") form, so that paths past
// MAX_PATH work the same as short ones.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "cstring.h"

namespace testbackup {

// "\\?\" + an absolute drive path.
CStringW LongForm(const wchar_t* path);

// One entry of a tree: a folder (size -1, no digest) or a file.
struct ManifestEntry {
    long long size;
    std::string md5;
    DWORD attributes;  // read-only, hidden and system bits only
    ULONGLONG writeTime;
    bool operator==(const ManifestEntry& other) const {
        return size == other.size && md5 == other.md5 && attributes == other.attributes &&
               writeTime == other.writeTime;
    }
};
// Keyed by the path relative to the tree's root ("sub\name"). Links to
// folders are listed (size -2) but not entered.
typedef std::map<std::wstring, ManifestEntry> Manifest;

Manifest TakeManifest(const wchar_t* root);
// The entries of one manifest that differ from or are missing in the other,
// as readable lines, for a failure message.
std::string DescribeDifferences(const Manifest& expected, const Manifest& actual);

// Writes a file (parents must exist), then sets its attributes.
bool MakeFile(const wchar_t* path, const std::string& bytes, DWORD attributes = FILE_ATTRIBUTE_NORMAL);
bool MakeFolder(const wchar_t* path);
std::string ReadWholeFile(const wchar_t* path);
bool PathExists(const wchar_t* path);
// Names in a folder that look like an interrupted copy's temporary files
// ("~brenvox-...tmp"), at any depth.
std::vector<std::wstring> LeftoverTempFiles(const wchar_t* root);

// Removes a tree of any depth without entering links; refuses (false) for a
// root outside the scratch area.
bool RemoveTreeLong(const wchar_t* root);

// Deterministic bytes of the given length, different for each seed.
std::string PatternBytes(size_t length, unsigned seed);

}  // namespace testbackup
