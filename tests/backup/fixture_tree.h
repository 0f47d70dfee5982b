// The user tree that the round trip copies: the names and files that a
// backup must carry (Chinese and other Unicode names, paths past MAX_PATH,
// read-only, hidden and system files, empty files and folders, names that
// only look like shortcuts) and the shortcuts that it leaves out.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testbackup {

struct FixtureTree {
    // Paths relative to the root of the files a backup skips (shortcuts).
    std::vector<std::wstring> skipped;
    // The one file whose full path is longer than 260 characters.
    std::wstring longFile;
};

// Makes the tree under root (an existing, empty folder); seed varies the
// contents. Empty relative paths in the result mean the tree could not be made.
bool MakeFixtureTree(const wchar_t* root, unsigned seed, FixtureTree& tree);

}  // namespace testbackup
