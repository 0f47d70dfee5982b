// Seeded mutations of valid inputs for every parser that reads outside text:
// each copy must give a clear answer (success, or failure with its error),
// never a crash or a hang.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fixture_data.h"
#include "system/cmd_switches.h"
#include "system/ini_document.h"
#include "system/vx_json.h"
#include "system/xml_cursor.h"

namespace {

// Fixed, so that a failing iteration comes back on the next run. Each test adds its own offset and
// draws a separate sequence, which keeps one test's draws from shifting another's.
const unsigned kSeed = 20240611;

// Applies one to four random edits to a copy, for narrow and wide strings alike. The edits build
// on each other, so a later one may meet a text that an earlier one emptied. The specials must not
// be empty, since their size is used as a divisor.
template <typename Text>
Text Mutate(const Text& original, std::mt19937& random, const Text& specials) {
    Text text = original;
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
        // The position may equal the size, so an insertion can also append. For "abc" it is 0 to
        // 3; at 3 the edits that need an existing character do nothing, and a cut leaves the text
        // whole.
        const size_t at = text.empty() ? 0 : random() % (text.size() + 1);
        switch (random() % 6) {
        case 0:  // replace a character by a special one
            if (at < text.size()) text[at] = specials[random() % specials.size()];
            break;
        case 1:  // insert a special character
            text.insert(text.begin() + at, specials[random() % specials.size()]);
            break;
        case 2:  // delete a run
            if (at < text.size()) text.erase(at, 1 + random() % 8);
            break;
        case 3:  // duplicate a run
            if (at < text.size()) text.insert(at, text.substr(at, 1 + random() % 32));
            break;
        case 4:  // cut the text short
            text.resize(at);
            break;
        default:  // flip bits of a character
            // The mask is 1 to 255 and never 0, so the character is sure to change. In a wide text
            // only the low byte is touched.
            if (at < text.size()) text[at] = static_cast<typename Text::value_type>(text[at] ^ (1 + random() % 255));
            break;
        }
    }
    return text;
}

// Takes every third corpus file, numbered 00, 03, 06 and so on below the count stored beside them.
// The text added at the end brings in escapes, a negative number, literals and nesting whatever
// the corpus holds.
std::vector<std::string> JsonSeeds() {
    std::vector<std::string> seeds;
    const int count = std::stoi(fixtures::Bytes(L"json\\count.txt"));
    for (int n = 0; n < count; n += 3) {
        wchar_t name[32];
        _snwprintf(name, 32, L"json\\corpus_%02d.json", n);
        seeds.push_back(fixtures::Bytes(name));
    }
    seeds.push_back("{\"code\":0,\"errmsg\":\"\\u6210\\u529f\",\"list\":[1,-2,[true,false,null],{\"x\":\"\\/\"}]}");
    return seeds;
}

}  // namespace

TEST(Mutation, JsonParserAlwaysAnswers) {
    std::mt19937 random(kSeed);
    const std::vector<std::string> seeds = JsonSeeds();
    // More than ten seeds means at least ten corpus files beside the built-in one, so a count of
    // 28 or more.
    ASSERT_GT(seeds.size(), 10u);
    const std::wstring specials = L"{}[]\",:\\/-0123456789tfnul \n\r\tue\x4E2D";
    int parsed = 0, failed = 0;
    for (int i = 0; i < 4000; ++i) {
        // The seeds are taken in turn, and each round mutates the untouched seed, so damage does
        // not pile up over the iterations.
        const std::wstring seed = fixtures::Utf8ToWide(seeds[i % seeds.size()]).GetString();
        const std::wstring text = Mutate(seed, random, specials);
        VxJson::Document document;
        if (document.Parse(text.c_str())) {
            ++parsed;
            ASSERT_NE(document.GetRoot(), nullptr);
            EXPECT_FALSE(document.GetError().IsSet());
            // What was read can always be written and read back the same.
            const CStringW compact = document.ToString(FALSE, 4);
            // The second parse is compared through its compact form, not with the mutated input,
            // whose white space may differ from what is written.
            VxJson::Document again;
            ASSERT_TRUE(again.Parse(compact)) << i;
            EXPECT_EQ(again.ToString(FALSE, 4), compact) << i;
            EXPECT_FALSE(document.ToString(TRUE, 4).IsEmpty());
        } else {
            ++failed;
            // Root and error exclude each other: success gives a root and no error, failure gives
            // an error and no root.
            ASSERT_EQ(document.GetRoot(), nullptr);
            const VxJson::Error& error = document.GetError();
            ASSERT_TRUE(error.IsSet()) << i;
            // Code 2 is the one value between 1 and kErrorNumberRange that a failed parse must not
            // report here.
            EXPECT_TRUE(error.code == 1 || (error.code >= 3 && error.code <= VxJson::kErrorNumberRange)) << error.code;
            EXPECT_GE(error.line, 1);
            EXPECT_GE(error.column, 1);
        }
    }
    // Both outcomes must be common. Edits that were too mild or too harsh would leave one branch
    // nearly untested.
    EXPECT_GT(parsed, 100);
    EXPECT_GT(failed, 100);
}

TEST(Mutation, IniParserAlwaysAnswers) {
    std::mt19937 random(kSeed + 1);
    const wchar_t* files[] = {L"ini\\boot_ansi.ini", L"ini\\config_utf8.ini"};
    std::vector<std::wstring> seeds;
    seeds.push_back(fixtures::Utf8ToWide(fixtures::Bytes(files[1])).GetString());
    // This fixture is ANSI, so it is decoded with the system code page, while the other one is
    // UTF-8.
    seeds.push_back(ATL::ToWide(fixtures::Bytes(files[0]).c_str(), CP_ACP).GetString());
    const std::wstring specials = L"[]=;# \t\r\n\x4E2D\xFEFF";
    int accepted = 0;
    for (int i = 0; i < 4000; ++i) {
        const std::wstring text = Mutate(seeds[i % seeds.size()], random, specials);
        CIniDocument document;
        if (document.ParseText(text.c_str())) ++accepted;
        const wchar_t* fallback = L"fallback";
        const wchar_t* value = document.GetValue(L"svrconfig", L"url", fallback);
        ASSERT_NE(value, nullptr);
        // Runs after refused texts as well: a document whose parse failed must still take a value
        // and write it out.
        document.SetValue(L"boot loader", L"timeout", L"3");
        EXPECT_NE(document.BuildText().Find(L"timeout=3\r\n"), -1);
    }
    EXPECT_GT(accepted, 100);

    // The same through files in each encoding, byte mutations included.
    const CStringW folder = fixtures::ScratchFolder();
    // The length 13 includes the final NUL, which would otherwise be lost. The other bytes are INI
    // punctuation, line ends and the UTF-8 and UTF-16 marks, so marks can turn up damaged, doubled
    // or in mid-text.
    const std::string byteSpecials("[]=;#\r\n\xEF\xBB\xBF\xFF\xFE\0", 13);
    const struct {
        const wchar_t* name;
        int encoding;
    } sources[] = {{L"ini\\boot_ansi.ini", kIniAnsi}, {L"ini\\config_utf8.ini", kIniUtf8},
                   {L"ini\\config_utf16.ini", kIniUtf16LE}};
    for (int i = 0; i < 300; ++i) {
        const auto& source = sources[i % 3];
        const std::string bytes = Mutate(fixtures::Bytes(source.name), random, byteSpecials);
        const CStringW path = folder + L"\\m.ini";
        // CREATE_ALWAYS empties the file left by the round before. When the mutation removed
        // everything, nothing is written and LoadFile gets a file of zero length.
        HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        if (!bytes.empty()) WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
        CIniDocument document;
        // Either answer is acceptable for damaged bytes, so the result is not checked; the load
        // and the lookup only have to return.
        document.LoadFile(path, source.encoding);
        document.GetValue(L"boot loader", L"timeout", nullptr);
    }
}

TEST(Mutation, XmlCursorAlwaysAnswers) {
    std::mt19937 random(kSeed + 2);
    const std::string seed = fixtures::Bytes(L"xml\\catalogue.xml");
    const std::string specials("<>/=\"'&;![]-?\xE4\xB8\xAD ", 17);
    const char* paths[] = {"root/systems", "root/softs", "root/report", "root/control", "root"};
    int loaded = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::string text = Mutate(seed, random, specials);
        CXmlCursor cursor;
        if (!cursor.LoadFromText(text.c_str())) {
            EXPECT_EQ(cursor.GetCurrentElement(), nullptr);
            continue;
        }
        ++loaded;
        for (const char* path : paths) {
            // A mutation may have renamed or removed this element, so a path that is not found is
            // skipped and the next one tried.
            if (!cursor.GoToPath(path, FALSE)) continue;
            CStringW value;
            cursor.ReadAttributeW("url", value);
            if (!cursor.IntoFirstChild(nullptr)) continue;
            int siblings = 0;
            do {
                cursor.ReadAttributeW("id", value);
                cursor.ReadAttributeW("title", value);
            } while (cursor.ToNextSibling(nullptr) && ++siblings < 100);
        }
    }
    EXPECT_GT(loaded, 50);
}

TEST(Mutation, CommandLineScannerAlwaysAnswers) {
    std::mt19937 random(kSeed + 3);
    const std::wstring alphabet = L"-/:\" \tsSab1";
    fixtures::TextAtPageEnd memory;  // reading past a NUL faults
    ASSERT_TRUE(memory.IsReady());
    for (int i = 0; i < 5000; ++i) {
        std::wstring line = L"\"C:\\brenvox.exe\" ";
        const int length = static_cast<int>(random() % 24);
        for (int k = 0; k < length; ++k) line += alphabet[random() % alphabet.size()];
        CCommandSwitches switches;
        // The line is the quoted program path and up to 23 characters from the alphabet, so stray
        // quotes and lone switch signs are common, yet Parse must accept them all. HasSwitch is
        // called before the next Place overwrites the text.
        ASSERT_TRUE(switches.Parse(memory.Place(line.c_str())));
        switches.HasSwitch(L"s");
    }
}
