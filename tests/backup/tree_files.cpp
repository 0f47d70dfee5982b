/*
 * Builds, lists, compares and deletes folder trees for the backup tests. Listing, searching and
 * deleting each recurse with FindFirstFileW, skip the dot entries and do not descend into reparse
 * points. A listing becomes a map from relative path to entry, so two trees under different roots
 * can be compared with == and the differences then printed. Paths get the extended prefix just
 * before a Windows file call, and no state is kept between calls. Deletion from outside passes a
 * scratch-area check once, at the root; the recursion below relies on it.
 */
#include "tree_files.h"

#include <sstream>

#include "crypto_md5.h"
#include "testbed.h"

namespace testbackup {

namespace {

// Other bits, such as archive, which Windows sets when a file is written, would make a faithful
// copy compare as different.
const DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// A search for "*" also returns these two; following them would recurse into the same folder or
// its parent.
bool IsDots(const wchar_t* name) { return !wcscmp(name, L".") || !wcscmp(name, L".."); }

// The size counts the terminating null: L"ab" gives 3, so the result is 2 long and the null
// written by the second call falls on the string's own terminator. Empty text gives 1 and a failed
// conversion 0, and both return an empty string.
std::string Narrow(const std::wstring& text) {
    int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string result(size > 0 ? size - 1 : 0, '\0');
    if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &result[0], size, nullptr, nullptr);
    return result;
}

// root stays the same through the recursion and only relative grows, which makes the keys
// independent of where the tree lies.
void Walk(const CStringW& root, const std::wstring& relative, Manifest& manifest) {
    CStringW folder = relative.empty() ? root : root + L"\\" + relative.c_str();
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(LongForm(folder + L"\\*"), &data);
    // A folder that cannot be listed adds no children and no error; a missing root therefore gives
    // an empty manifest.
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        if (IsDots(data.cFileName)) continue;
        const std::wstring name = relative.empty() ? std::wstring(data.cFileName)
                                                   : relative + L"\\" + data.cFileName;
        // Folders keep the zero write time set here, so their times are not compared; creating a
        // child would change them anyway.
        ManifestEntry entry = {0, std::string(), data.dwFileAttributes & kKeptAttributes, 0};
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // A link may lead out of the tree or back to a folder above, so it is recorded but not
            // followed.
            entry.size = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? -2 : -1;
            manifest[name] = entry;
            if (entry.size == -1) Walk(root, name, manifest);
            continue;
        }
        // Widened before the shift, since shifting a 32-bit value by 32 is undefined. High 1 and
        // low 5 give 4294967301.
        entry.size = (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        entry.writeTime = (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                          data.ftLastWriteTime.dwLowDateTime;
        entry.md5 = CryptoMd5OfFile(root + L"\\" + name.c_str());
        manifest[name] = entry;
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

bool RemoveEntry(const CStringW& path) {
    const DWORD attributes = GetFileAttributesW(LongForm(path));
    // Already gone counts as success, so removing a tree twice is no error.
    if (attributes == INVALID_FILE_ATTRIBUTES) return true;
    // Windows refuses to delete an entry that is read-only.
    if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(LongForm(path), FILE_ATTRIBUTE_NORMAL);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return DeleteFileW(LongForm(path)) != FALSE;
    // For a link, only the link itself is removed below; its target keeps its contents.
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW(LongForm(path + L"\\*"), &data);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                // A child's failure is not passed up directly: what remains makes RemoveDirectoryW
                // fail on the non-empty folder, and so on up to the root.
                if (!IsDots(data.cFileName)) RemoveEntry(path + L"\\" + data.cFileName);
            } while (FindNextFileW(find, &data));
            // Closed before the folder is removed, because an open search still holds it.
            FindClose(find);
        }
    }
    return RemoveDirectoryW(LongForm(path)) != FALSE;
}

// folder is the path to search and relative the name to report, and both grow together. Only files
// are reported, judged by their first nine characters; a folder with such a name is just searched.
void CollectTemps(const CStringW& folder, const std::wstring& relative, std::vector<std::wstring>& found) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(LongForm(folder + L"\\*"), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        if (IsDots(data.cFileName)) continue;
        const std::wstring name = relative.empty() ? std::wstring(data.cFileName) : relative + L"\\" + data.cFileName;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                CollectTemps(folder + L"\\" + data.cFileName, name, found);
        } else if (!wcsncmp(data.cFileName, L"~brenvox-", 9)) {
            found.push_back(name);
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

}  // namespace

// Leaves a prefixed path alone, so applying it twice is harmless. Windows does not normalise
// prefixed paths: they must be absolute, with backslashes and no "..".
CStringW LongForm(const wchar_t* path) {
    CStringW text(path);
    if (text.Left(4) == L"\\\\?\\") return text;
    return CStringW(L"\\\\?\\") + text;
}

Manifest TakeManifest(const wchar_t* root) {
    Manifest manifest;
    Walk(root, std::wstring(), manifest);
    return manifest;
}

// Value pairs read expected/actual. The first pass finds missing and differing entries, the second
// those only in actual; equal manifests give an empty string.
std::string DescribeDifferences(const Manifest& expected, const Manifest& actual) {
    std::ostringstream out;
    for (const auto& item : expected) {
        auto found = actual.find(item.first);
        if (found == actual.end()) {
            out << "missing: " << Narrow(item.first) << "\n";
        } else if (!(found->second == item.second)) {
            out << "differs: " << Narrow(item.first) << " size " << item.second.size << "/" << found->second.size
                << " md5 " << item.second.md5 << "/" << found->second.md5 << " attributes "
                << item.second.attributes << "/" << found->second.attributes << " time "
                << item.second.writeTime << "/" << found->second.writeTime << "\n";
        }
    }
    for (const auto& item : actual)
        if (!expected.count(item.first)) out << "unexpected: " << Narrow(item.first) << "\n";
    return out.str();
}

bool MakeFile(const wchar_t* path, const std::string& bytes, DWORD attributes) {
    HANDLE file = CreateFileW(LongForm(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = bytes.empty() ||
              (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
               written == bytes.size());
    CloseHandle(file);
    // Attributes come last, after the handle is closed, and only if every byte was written. A
    // failed write leaves the partial file behind.
    return ok && SetFileAttributesW(LongForm(path), attributes);
}

bool MakeFolder(const wchar_t* path) {
    // The parent must exist. A file already using the name gives the same error code and also
    // counts as success.
    return CreateDirectoryW(LongForm(path), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

// A file that cannot be opened and an empty one both return an empty string, so a test should
// expect non-empty content. At the end of the file ReadFile succeeds with 0 bytes, which ends the
// loop.
std::string ReadWholeFile(const wchar_t* path) {
    HANDLE file = CreateFileW(LongForm(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::string();
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got) bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

bool PathExists(const wchar_t* path) { return GetFileAttributesW(LongForm(path)) != INVALID_FILE_ATTRIBUTES; }

std::vector<std::wstring> LeftoverTempFiles(const wchar_t* root) {
    std::vector<std::wstring> found;
    CollectTemps(root, std::wstring(), found);
    return found;
}

bool RemoveTreeLong(const wchar_t* root) {
    // The only check of the location: RemoveEntry deletes whatever it is given.
    if (!testbed::IsInsideScratch(root)) return false;
    return RemoveEntry(root);
}

// Unsigned arithmetic wraps, so the same seed repeats the same bytes. The top byte is used because
// the low bits of such a generator repeat quickly. Seed 0 starts at state 1, steps to 1103527590,
// and gives 65 as its first byte.
std::string PatternBytes(size_t length, unsigned seed) {
    std::string bytes(length, '\0');
    unsigned state = seed * 2654435761u + 1;
    for (size_t i = 0; i < length; ++i) {
        state = state * 1103515245u + 12345u;
        bytes[i] = static_cast<char>(state >> 24);
    }
    return bytes;
}

}  // namespace testbackup
