/*
 * Reads fixtures, makes scratch folders and compares folder trees for the configuration tests. Raw
 * file access and the fixture and scratch roots come from testbed. SameFiles lists both trees
 * through ListTree and compares contents through ReadBytes. The scramble byte and the key are
 * looked up in settings.txt, which is read through FixtureBytes on each call.
 */
#include "config_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "testbed.h"

namespace config_test {

CStringW Fixture(const wchar_t* relative) { return testbed::FixturesFolder(L"config") + L"\\" + relative; }

std::vector<BYTE> FixtureBytes(const wchar_t* relative) {
    const CStringW path = Fixture(relative);
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one. The test is marked as failed and goes on with what ReadBytes
    // returns.
    EXPECT_TRUE(FileExists(path)) << "missing fixture " << CW2A(path).operator const char*();
    return ReadBytes(path);
}

CStringW Scratch(const wchar_t* name) {
    const CStringW folder = testbed::FreshFolder(CStringW(L"config_") + name);
    EXPECT_TRUE(testbed::IsInsideScratch(folder));
    return folder;
}

bool FileExists(const wchar_t* path) {
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const wchar_t* path) {
    const DWORD attributes = GetFileAttributesW(path);
    // INVALID_FILE_ATTRIBUTES has every bit set, so the directory bit alone would take a missing
    // path for a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<BYTE> ReadBytes(const wchar_t* path) {
    const CStringA bytes = testbed::ReadFileBytes(path);
    // Copying from begin to end keeps zero bytes inside the data.
    return std::vector<BYTE>(bytes.Str().begin(), bytes.Str().end());
}

bool WriteBytes(const wchar_t* path, const void* data, size_t size) {
    return testbed::WriteFileBytes(path, data, size);
}

namespace {

// relative is empty or ends in a backslash, so a name can be appended directly: "sub\\" and
// "inner.txt" give "sub\\inner.txt".
void Walk(const CStringW& root, const CStringW& relative, std::set<CStringW>& entries) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(root + L"\\" + relative + L"*", &data);
    // A folder that cannot be listed adds nothing, so a missing root gives the same empty set as
    // an empty one.
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        // Following these two entries would walk the same folder, or its parent, again and again.
        if (!wcscmp(data.cFileName, L".") || !wcscmp(data.cFileName, L"..")) continue;
        const CStringW name = relative + data.cFileName;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            entries.insert(name + L"\\");
            Walk(root, name + L"\\", entries);
        } else {
            entries.insert(name);
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

}  // namespace

std::set<CStringW> ListTree(const wchar_t* root) {
    std::set<CStringW> entries;
    Walk(root, CStringW(), entries);
    return entries;
}

bool SameFiles(const wchar_t* expectedRoot, const wchar_t* actualRoot, CStringA& difference) {
    difference.Empty();
    const std::set<CStringW> expected = ListTree(expectedRoot);
    const std::set<CStringW> actual = ListTree(actualRoot);
    for (const CStringW& name : expected) {
        // Folders are skipped, so a missing empty folder is no difference here. Tests that care
        // compare ListTree as well.
        if (name.Right(1) == L"\\") continue;
        if (!actual.count(name)) {
            difference = CStringA("missing ") + CW2A(name).operator const char*();
            return false;
        }
        if (ReadBytes(CStringW(expectedRoot) + L"\\" + name) != ReadBytes(CStringW(actualRoot) + L"\\" + name)) {
            difference = CStringA("different ") + CW2A(name).operator const char*();
            return false;
        }
    }
    // Contents were compared above; this pass looks only for files that should not exist.
    for (const CStringW& name : actual) {
        if (name.Right(1) != L"\\" && !expected.count(name)) {
            difference = CStringA("unexpected ") + CW2A(name).operator const char*();
            return false;
        }
    }
    return true;
}

namespace {

// The value of "name=" in settings.txt, up to the line end.
CStringA Setting(const char* name) {
    const std::vector<BYTE> bytes = FixtureBytes(L"settings.txt");
    const CStringA text(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
    const CStringA key = CStringA(name) + "=";
    const int at = text.Find(key);
    EXPECT_GE(at, 0) << name;
    if (at < 0) return CStringA();
    CStringA value = text.Mid(at + key.GetLength());
    // Either line end character stops the value, and a last line without one is taken whole.
    const int end = value.FindOneOf("\r\n");
    return end < 0 ? value : value.Left(end);
}

}  // namespace

BYTE FixtureScrambleByte() { return static_cast<BYTE>(atoi(Setting("scramble"))); }

std::vector<BYTE> FixtureKey() {
    const CStringA hex = Setting("key");
    std::vector<BYTE> key;
    // Two hex digits make one byte: "0aff" gives 0x0A, 0xFF. A single digit left at the end is
    // dropped.
    for (int i = 0; i + 1 < hex.GetLength(); i += 2) key.push_back(static_cast<BYTE>(strtoul(hex.Mid(i, 2), nullptr, 16)));
    return key;
}

}  // namespace config_test
