/*
 * Checks CIniDocument against files and expected bytes from the fixtures, and against small texts
 * written out here. The fixture tests load a file in a given encoding, look up or change values,
 * save, and compare the bytes read back from disk. The others feed ParseText or LoadFile directly
 * to settle which texts are accepted, what remains after a refused one, and how names are matched
 * and ordered. Tests that write do so in their own scratch folder, and the fixture class sets the
 * locale around each test because name matching depends on it.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "fixture_data.h"
#include "system/ini_document.h"
#include "testbed.h"

namespace {

// Names with letters outside ASCII are lower-cased by the C runtime, which
// follows the locale; the program sets "chs" at start-up.
class IniDocumentTest : public ::testing::Test {
protected:
    void SetUp() override { setlocale(LC_ALL, "chs"); }
    // The locale belongs to the whole process. "C" is what a program starts with, so a later test
    // in the same run does not inherit "chs".
    void TearDown() override { setlocale(LC_ALL, "C"); }
};

// Compares what reached the disk, not BuildText, so the encoding and the byte order mark are
// covered too. A failed save is recorded without stopping, and the read still follows.
std::string Saved(const CIniDocument& document, const CStringW& path, int encoding) {
    EXPECT_TRUE(document.SaveFile(path, encoding));
    return testbed::ReadFileBytes(path).Str();
}

// ASSERT_TRUE can only be used in a function returning void. When it fails it leaves this helper,
// not the test that called it.
void WriteBytes(const CStringW& path, const std::string& bytes) {
    ASSERT_TRUE(testbed::WriteFileBytes(path, bytes.data(), bytes.size()));
}

}  // namespace

TEST_F(IniDocumentTest, ReadsFilesInEachEncodingLikePythonWroteThem) {
    const auto rows = fixtures::Lines(L"ini\\values.txt");
    // A short or empty table would leave the loops below with little or nothing to compare.
    ASSERT_GT(rows.size(), 15u);
    struct File {
        const wchar_t* name;
        int encoding;
    } files[] = {{L"boot_ansi.ini", kIniAnsi}, {L"config_ansi.ini", kIniAnsi},
                 {L"config_utf8.ini", kIniUtf8}, {L"config_utf16.ini", kIniUtf16LE}};
    // Code page 936 is GBK, the form in which the ANSI expectations of these tests are written.
    ASSERT_EQ(GetACP(), 936u) << "the test bed runs with LANG=zh_CN.UTF-8";
    for (const File& file : files) {
        SCOPED_TRACE(fixtures::WideToUtf8(file.name));
        CIniDocument document;
        ASSERT_TRUE(document.LoadFile(fixtures::Path((CStringW(L"ini\\") + file.name)), file.encoding));
        int found = 0;
        for (const std::string& row : rows) {
            // The columns are file name, section, key and expected value. The table covers all the
            // files together, so rows for another file are skipped.
            const auto f = fixtures::Fields(row, '\t');
            if (fixtures::Utf8ToWide(f[0]) != file.name) continue;
            const CStringW section = fixtures::Utf8ToWide(f[1]), key = fixtures::Utf8ToWide(f[2]);
            // The visible default turns an absent key into a readable mismatch with the expected
            // value.
            const wchar_t* value = document.GetValue(section, key, L"<missing>");
            EXPECT_EQ(fixtures::WideToUtf8(value), f[3]) << f[1] << " / " << f[2];
            ++found;
        }
        // Without this minimum, a file name that matches no row would pass with no value compared.
        EXPECT_GE(found, 4);
    }
}

TEST_F(IniDocumentTest, SavesTheBytesPythonExpectsInEachEncoding) {
    const CStringW folder = fixtures::ScratchFolder();
    struct File {
        const wchar_t* name;
        int encoding;
    } files[] = {{L"boot_ansi.ini", kIniAnsi}, {L"config_ansi.ini", kIniAnsi},
                 {L"config_utf8.ini", kIniUtf8}, {L"config_utf16.ini", kIniUtf16LE}};
    for (const File& file : files) {
        SCOPED_TRACE(fixtures::WideToUtf8(file.name));
        const CStringW source = CStringW(L"ini\\") + file.name;
        CIniDocument document;
        ASSERT_TRUE(document.LoadFile(fixtures::Path(source), file.encoding));
        // The expected bytes lie beside the source under the same name with ".saved" added.
        const std::string expected = fixtures::Bytes(source + L".saved");
        const std::string saved = Saved(document, folder + L"\\" + file.name, file.encoding);
        // Hex keeps a mismatch readable: UTF-16 text holds NUL bytes, and GBK bytes are not valid
        // UTF-8 output.
        EXPECT_EQ(fixtures::ToHex(saved.data(), saved.size()), fixtures::ToHex(expected.data(), expected.size()));
    }
}

// The boot preparation's edit: every entry of the original survives,
// including a second entry for the same ARC path and the lines after a comment.
TEST_F(IniDocumentTest, BootIniEditKeepsEveryBootEntry) {
    const CStringW folder = fixtures::ScratchFolder();
    const CStringW path = folder + L"\\boot.ini";
    // The edit saves over the file it loaded, so it works on a copy and the fixture stays as it
    // was.
    WriteBytes(path, fixtures::Bytes(L"ini\\boot_ansi.ini"));
    CIniDocument document;
    ASSERT_TRUE(document.LoadFile(path, kIniAnsi));
    EXPECT_TRUE(document.SetValue(L"operating systems", L"C:\\tqldr", L"RerOra Rorudura"));
    EXPECT_TRUE(document.SetValue(L"boot loader", L"default", L"C:\\tqldr"));
    EXPECT_TRUE(document.SetValue(L"boot loader", L"timeout", L"3"));
    const std::string saved = Saved(document, path, kIniAnsi);
    EXPECT_EQ(saved, fixtures::Bytes(L"ini\\boot_edited.saved"));

    // Editing again replaces the entry instead of adding a second one.
    CIniDocument again;
    ASSERT_TRUE(again.LoadFile(path, kIniAnsi));
    // The key differs from the first edit only in case. Identical bytes afterwards show that it
    // found the existing entry, and that loading and saving an already saved file changes nothing
    // else.
    again.SetValue(L"operating systems", L"c:\\TQLDR", L"RerOra Rorudura");
    EXPECT_EQ(Saved(again, path, kIniAnsi), saved);
}

TEST_F(IniDocumentTest, ParseEdgeCases) {
    // The result and the value are checked separately because a refused text keeps the pairs read
    // before the bad line. For "[s]\na=1\nnot a pair\nb=2" ParseText answers FALSE, a is "1" and b
    // is missing. The first '=' splits a line, so "key = a=b" gives "a=b". Blanks beside the '='
    // are trimmed but tabs there are kept, while both go at the ends of a line. A repeated key
    // takes the last value, and a section opened again in another case is continued.
    struct Case {
        const wchar_t* text;
        BOOL result;
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* value;  // null: must be missing
    } cases[] = {
        {L"[Boot Loader]\nTimeout=3", TRUE, L"boot loader", L"TIMEOUT", L"3"},
        {L"[s]\nkey = a=b\n", TRUE, L"s", L"key", L"a=b"},
        {L"[ name ]\nk=v", TRUE, L"name", L"k", L"v"},
        {L"[]\nk=v", FALSE, L"", L"k", nullptr},
        {L"[ ]\nk=v", FALSE, L"", L"k", nullptr},
        {L"[s]\na=1\nnot a pair\nb=2", FALSE, L"s", L"a", L"1"},
        {L"[s]\na=1\nnot a pair\nb=2", FALSE, L"s", L"b", nullptr},
        {L"[s]\n=1\nb=2", FALSE, L"s", L"b", nullptr},
        {L"[s]\n; note\nb=2", TRUE, L"s", L"b", L"2"},
        {L"[s]\n# note = not a key\nb=2", TRUE, L"s", L"# note", nullptr},
        {L"junk=1\n\xFEFF[s]\nk=v", TRUE, L"s", L"k", L"v"},
        {L"junk before [s]\nk=v", TRUE, L"s", L"k", L"v"},  // the parse starts at the first '['
        {L"pre[k=1\n[s]", TRUE, L"", L"[k", L"1"},  // a key line before any section
        {L"k=v\nno sections", FALSE, L"", L"k", nullptr},
        {L"[s]\nk=v\r\n", TRUE, L"s", L"k", L"v"},
        {L"[s]\nk\t=\tv", TRUE, L"s", L"k\t", L"\tv"},
        {L"  \t[s]  \n\t k=v \t", TRUE, L"s", L"k", L"v"},
        {L"[s]\nk=v1\nk=v2", TRUE, L"s", L"k", L"v2"},
        {L"[a]\nk=1\n[b]\nk=2\n[A]\nj=3", TRUE, L"a", L"j", L"3"},
        {L"[s]\nempty=", TRUE, L"s", L"empty", L""},
        {L"[\x4E2D\x6587]\n\x952E=\x503C", TRUE, L"\x4E2D\x6587", L"\x952E", L"\x503C"},
        {L"[\x00C4]\n\x00C4=x", TRUE, L"\x00E4", L"\x00E4", L"x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fixtures::WideToUtf8(c.text));
        // Each row gets a new document, so a pair from an earlier row cannot satisfy a later one.
        CIniDocument document;
        EXPECT_EQ(document.ParseText(c.text), c.result);
        const wchar_t* missing = L"<missing>";
        const wchar_t* value = document.GetValue(c.section, c.key, missing);
        if (c.value) {
            EXPECT_EQ(fixtures::WideToUtf8(value), fixtures::WideToUtf8(c.value));
        } else {
            // Compares addresses: the caller's own default must come back, which a stored value
            // with the same characters could not imitate.
            EXPECT_EQ(value, missing);
        }
    }
}

TEST_F(IniDocumentTest, SaveOrderAndForm) {
    const CStringW folder = fixtures::ScratchFolder();
    CIniDocument document;
    // Sections and keys are given in mixed case and in reverse order, so the expected text shows
    // both that names are lower-cased and that each level is written sorted.
    ASSERT_TRUE(document.ParseText(L"[Operating Systems]\nB=2\nA=1\n[Boot Loader]\nTimeout=3\n"));
    EXPECT_EQ(fixtures::WideToUtf8(document.BuildText()),
              "[boot loader]\r\ntimeout=3\r\n[operating systems]\r\na=1\r\nb=2\r\n");
    EXPECT_EQ(Saved(document, folder + L"\\a.ini", kIniAnsi),
              "[boot loader]\r\ntimeout=3\r\n[operating systems]\r\na=1\r\nb=2\r\n");
    CIniDocument chinese;
    chinese.SetValue(L"S", L"K", L"\x4E2D\x6587");
    EXPECT_EQ(Saved(chinese, folder + L"\\u8.ini", kIniUtf8), "\xEF\xBB\xBF[s]\r\nk=\xE4\xB8\xAD\xE6\x96\x87\r\n");
    // The length is given because the literal holds NULs, at which a plain conversion would stop.
    // It is 2 bytes of mark and 11 units: 5 for the section line and 6 for the key line, so 2 + 22
    // = 24.
    EXPECT_EQ(Saved(chinese, folder + L"\\u16.ini", kIniUtf16LE),
              std::string("\xFF\xFE[\0s\0]\0\r\0\n\0k\0=\0\x2D\x4E\x87\x65\r\0\n\0", 24));
    EXPECT_EQ(Saved(chinese, folder + L"\\ansi.ini", kIniAnsi), "[s]\r\nk=\xD6\xD0\xCE\xC4\r\n");  // GBK
}

TEST_F(IniDocumentTest, GetValueAnswersTheCallersDefaultPointer) {
    CIniDocument document;
    document.SetValue(L"s", L"k", L"v");
    const wchar_t* fallback = L"fallback";
    // Two wide pointers are compared by address, so these lines demand the very pointer that was
    // passed in. Wrapping one side in CStringW, as further down, compares the characters instead.
    EXPECT_EQ(document.GetValue(L"s", L"other", fallback), fallback);
    EXPECT_EQ(document.GetValue(L"other", L"k", fallback), fallback);
    EXPECT_EQ(document.GetValue(L"s", L"k", nullptr), CStringW(L"v"));
    EXPECT_EQ(document.GetValue(L"s", L"missing", nullptr), nullptr);
    // The caller's texts are not lower-cased in place.
    wchar_t section[] = L"S", key[] = L"K";
    EXPECT_EQ(CStringW(document.GetValue(section, key, fallback)), L"v");
    EXPECT_EQ(section[0], L'S');
    EXPECT_EQ(key[0], L'K');
}

TEST_F(IniDocumentTest, FileSizeLimitsAndShortFiles) {
    const CStringW folder = fixtures::ScratchFolder();
    // The upper limit is inclusive: 0x200000 bytes (2 MiB) load and one byte more is refused. At
    // the lower end the three bytes "[s]" are enough, while "[s" and an empty file fail.
    struct Case {
        size_t size;
        BOOL expected;
    } cases[] = {{0x200000, TRUE}, {0x200001, FALSE}, {3, TRUE}, {2, FALSE}, {0, FALSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::string bytes = "[s]\r\nk=v\r\n";
        if (c.size >= bytes.size()) {
            // Blanks after the last line are trimmed away, so the padding changes the size without
            // making the text invalid.
            bytes.resize(c.size, ' ');
        } else {
            bytes = std::string("[s]").substr(0, c.size);
        }
        const CStringW path = folder + L"\\size.ini";
        WriteBytes(path, bytes);
        CIniDocument document;
        EXPECT_EQ(document.LoadFile(path, kIniAnsi), c.expected);
    }
    CIniDocument document;
    EXPECT_FALSE(document.LoadFile(folder + L"\\missing.ini", kIniAnsi));
    // A NUL ends the text: nothing after it is read.
    WriteBytes(folder + L"\\cut_at_nul.ini", std::string("[s]\r\na=1\r\n\0b=2\r\n", 16));
    ASSERT_TRUE(document.LoadFile(folder + L"\\cut_at_nul.ini", kIniAnsi));
    EXPECT_EQ(CStringW(document.GetValue(L"s", L"a", L"")), L"1");
    EXPECT_EQ(CStringW(document.GetValue(L"s", L"b", L"none")), L"none");
    // A text that decodes to nothing but NULs is refused.
    WriteBytes(folder + L"\\zeros.ini", std::string(8, '\0'));
    EXPECT_FALSE(document.LoadFile(folder + L"\\zeros.ini", kIniAnsi));
}

TEST_F(IniDocumentTest, Utf16FileOfOddLengthDropsTheLastByte) {
    const CStringW folder = fixtures::ScratchFolder();
    // After the two bytes of the mark, seven units spell "[s]", a line feed and "k=v", which makes
    // 16 bytes. The 'Z' is byte 17 and only half a unit; the value must come out as "v" with
    // nothing attached.
    const std::string bytes("\xFF\xFE[\0s\0]\0\n\0k\0=\0v\0Z", 17);
    WriteBytes(folder + L"\\odd.ini", bytes);
    CIniDocument document;
    ASSERT_TRUE(document.LoadFile(folder + L"\\odd.ini", kIniUtf16LE));
    EXPECT_EQ(CStringW(document.GetValue(L"s", L"k", L"")), L"v");
}

// A key line ahead of the first section line (the first '[' opens a key line)
// belongs to no section, never to the last section of an earlier text.
TEST_F(IniDocumentTest, ClearAndLoadForgetTheCurrentSection) {
    CIniDocument document;
    ASSERT_TRUE(document.ParseText(L"[first]\na=1"));
    document.Clear();
    // Parsing starts at the first '[', so the first line read is "[k=1". It has no closing bracket
    // and is taken as the key "[k" with value "1", filed under the empty section name.
    ASSERT_TRUE(document.ParseText(L"pre[k=1\n[s]\nj=2"));
    EXPECT_EQ(document.GetValue(L"first", L"[k", nullptr), nullptr);
    EXPECT_EQ(CStringW(document.GetValue(L"", L"[k", L"")), L"1");

    const CStringW folder = fixtures::ScratchFolder();
    WriteBytes(folder + L"\\x.ini", "pre[k=1\r\n[s]\r\nj=2\r\n");
    CIniDocument loaded;
    ASSERT_TRUE(loaded.ParseText(L"[old]\na=1"));
    // No Clear comes before the load: LoadFile itself must drop both the old pairs and the section
    // that ParseText left current.
    ASSERT_TRUE(loaded.LoadFile(folder + L"\\x.ini", kIniAnsi));
    EXPECT_EQ(loaded.GetValue(L"old", L"a", nullptr), nullptr);
    EXPECT_EQ(loaded.GetValue(L"old", L"[k", nullptr), nullptr);
    EXPECT_EQ(CStringW(loaded.GetValue(L"", L"[k", L"")), L"1");
    EXPECT_EQ(CStringW(loaded.GetValue(L"s", L"j", L"")), L"2");
}

TEST_F(IniDocumentTest, FailedSaveLeavesTheOldFileWhole) {
    const CStringW folder = fixtures::ScratchFolder();
    const CStringW path = folder + L"\\boot.ini";
    const std::string original = "[boot loader]\r\ntimeout=30\r\n";
    WriteBytes(path, original);
    CIniDocument document;
    // The document never loads the file, so this one pair is its whole content and what the final
    // successful save must write.
    document.SetValue(L"boot loader", L"timeout", L"3");

    // A read-only target is not replaced.
    ASSERT_TRUE(SetFileAttributesW(path, FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(document.SaveFile(path, kIniAnsi));
    // Made writable again so that the next save can fail only because of the open handle.
    SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(testbed::ReadFileBytes(path).Str(), original);

    // A target held open without delete sharing cannot be replaced; it keeps
    // its bytes and no temporary file stays behind.
    HANDLE held = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(document.SaveFile(path, kIniAnsi));
    CloseHandle(held);
    EXPECT_EQ(testbed::ReadFileBytes(path).Str(), original);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(folder + L"\\*", &found);
    int files = 0;
    if (search != INVALID_HANDLE_VALUE) {
        do {
            // Directories are skipped because the search also lists "." and "..". The one file
            // expected is boot.ini, so a leftover temporary file would make the count 2.
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++files;
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    EXPECT_EQ(files, 1);

    // A folder that does not exist: nothing is written.
    EXPECT_FALSE(document.SaveFile(folder + L"\\no such folder\\boot.ini", kIniAnsi));

    // Replacing works and keeps the hidden and system attributes.
    ASSERT_TRUE(SetFileAttributesW(path, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    EXPECT_TRUE(document.SaveFile(path, kIniAnsi));
    EXPECT_EQ(testbed::ReadFileBytes(path).Str(), "[boot loader]\r\ntimeout=3\r\n");
    // Read after the save, because a target replaced by a new file would otherwise take on the
    // attributes of that new file.
    const DWORD attributes = GetFileAttributesW(path);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_SYSTEM);
}
