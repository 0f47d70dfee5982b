/*
 * Builds the test's user tree from two fixed tables, then adds a chain of nested folders that
 * takes paths past MAX_PATH. Folders are made before the files that go into them, and each file
 * gets pattern bytes from a running seed, so the same seed gives the same contents. Along the way
 * the shortcuts and the long file are noted in the caller's FixtureTree. The first failure ends
 * the work with false and leaves in place what was already made.
 */
#include "fixture_tree.h"

#include "cstring.h"
#include "tree_files.h"

namespace testbackup {

namespace {

// The shortcut flag is set by hand in the table rather than worked out from the name, so the
// expected result does not rest on the same name test as the backup.
struct FixtureFile {
    const wchar_t* path;
    size_t size;
    DWORD attributes;
    bool shortcut;
};

// Parents stand before their children, because the folders are made in this order.
const wchar_t* const kFolders[] = {
    L"中文文件夹", L"中文文件夹\\子目录", L"空目录", L"Ordner mit Umlauten äöü", L"Ordner mit Umlauten äöü\\.git",
};

const FixtureFile kFiles[] = {
    {L"readme.txt", 120, FILE_ATTRIBUTE_NORMAL, false},
    {L"空文件.txt", 0, FILE_ATTRIBUTE_NORMAL, false},
    {L"中文文件夹\\报告 2024.docx", 100000, FILE_ATTRIBUTE_NORMAL, false},
    {L"中文文件夹\\子目录\\照片😀.jpg", 70000, FILE_ATTRIBUTE_NORMAL, false},
    {L"中文文件夹\\子目录\\只读说明.txt", 300, FILE_ATTRIBUTE_READONLY, false},
    {L".hidden_settings", 50, FILE_ATTRIBUTE_HIDDEN, false},
    {L"desktop.ini", 80, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, false},
    {L"只读.txt", 2000, FILE_ATTRIBUTE_READONLY, false},
    {L"Ordner mit Umlauten äöü\\.git\\config", 10, FILE_ATTRIBUTE_NORMAL, false},
    {L"Ordner mit Umlauten äöü\\Привет мир.txt", 4096, FILE_ATTRIBUTE_NORMAL, false},
    // Names that hold ".lnk" without being shortcuts.
    {L"report.lnk.docx", 900, FILE_ATTRIBUTE_NORMAL, false},
    {L"a.lnkfile", 10, FILE_ATTRIBUTE_NORMAL, false},
    {L"lnk", 11, FILE_ATTRIBUTE_NORMAL, false},
    {L"中文文件夹\\链接.lnk说明.txt", 12, FILE_ATTRIBUTE_NORMAL, false},
    // Shortcuts, in any case.
    {L"快捷方式.lnk", 1500, FILE_ATTRIBUTE_NORMAL, true},
    {L"Shortcut.LNK", 1500, FILE_ATTRIBUTE_NORMAL, true},
    {L"中文文件夹\\程序.Lnk", 1500, FILE_ATTRIBUTE_READONLY, true},
};

// Six folders of 50 characters: every path below them is past MAX_PATH.
const int kDeepLevels = 6;

}  // namespace

bool MakeFixtureTree(const wchar_t* root, unsigned seed, FixtureTree& tree) {
    const CStringW base(root);
    for (const wchar_t* folder : kFolders)
        if (!MakeFolder(base + L"\\" + folder)) return false;
    // Seed 1 gives the files 101 to 120: 17 from the table, then three in the deep folder. With
    // fewer than 100 files, trees of different seeds share no file seed.
    unsigned fileSeed = seed * 100;
    for (const FixtureFile& file : kFiles) {
        if (!MakeFile(base + L"\\" + file.path, PatternBytes(file.size, ++fileSeed), file.attributes)) return false;
        // Appends without clearing, so the caller must pass a fresh FixtureTree.
        if (file.shortcut) tree.skipped.push_back(file.path);
    }

    CStringW relative;
    for (int level = 0; level < kDeepLevels; ++level) {
        CStringW folder;
        // Each name has 4 + 2 + 1 + 44 = 51 characters. Six of them with five separators make 311,
        // past the 260 of MAX_PATH before the root is even added.
        folder.Format(L"深层目录%02d_%s", level, CStringW(L'x', 44).GetString());
        if (level) relative += L"\\";
        relative += folder;
        if (!MakeFolder(base + L"\\" + relative)) return false;
    }
    const CStringW longFile = relative + L"\\深层文件.bin";
    if (!MakeFile(base + L"\\" + longFile, PatternBytes(5000, ++fileSeed))) return false;
    if (!MakeFile(base + L"\\" + relative + L"\\只读深层.txt", PatternBytes(64, ++fileSeed), FILE_ATTRIBUTE_READONLY))
        return false;
    if (!MakeFile(base + L"\\" + relative + L"\\深层快捷方式.lnk", PatternBytes(64, ++fileSeed))) return false;
    // This shortcut is not in the table, so it has to be listed here.
    tree.skipped.push_back(std::wstring(relative.GetString()) + L"\\深层快捷方式.lnk");
    tree.longFile = longFile.GetString();
    return (base + L"\\" + longFile).GetLength() > MAX_PATH;
}

}  // namespace testbackup
