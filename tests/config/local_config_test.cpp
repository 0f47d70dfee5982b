// The local configuration file: its tag, its scrambling and the URL
// template it names, against files scrambled on the host.
#include <gtest/gtest.h>

#include "config/embedded_resources.h"
#include "config/local_config.h"
#include "config_test_support.h"

using namespace config_test;

namespace {

// Keeps a refused file (read is false) apart from the payload, which is empty in that case.
struct ReadResult {
    bool read;
    std::vector<BYTE> payload;
};

ReadResult ReadFixture(const wchar_t* name) {
    // Starts at a value other than 0, so the check in the failure branch shows that the reader
    // itself sets the length to 0.
    DWORD length = 12345;
    BYTE* block = ReadScrambledConfigFile(Fixture(CStringW(L"local\\") + name), &length);
    ReadResult result = {block != nullptr, {}};
    if (block) {
        // The payload is copied before the block is freed, so the result outlives it.
        result.payload.assign(block, block + length);
        // length does not count the closing NUL, so the block must hold at least length + 1 bytes
        // for this read.
        EXPECT_EQ(0, block[length]) << "the payload ends in a NUL";
        // The reader hands the block over to its caller, who must give it back with LocalFree.
        LocalFree(block);
    } else {
        EXPECT_EQ(0u, length);
    }
    return result;
}

}  // namespace

// Reading only unscrambles and does not judge the text: "not_ini", "bad_line" and "no_section"
// must come back byte for byte just like "valid".
TEST(LocalConfig, ScrambledFilesReadBackAsTheirText) {
    const wchar_t* const names[] = {L"valid",     L"other_case", L"no_line_end", L"leading_text", L"nul_inside",
                                    L"no_section", L"empty_url", L"not_ini",     L"bad_line"};
    for (const wchar_t* name : names) {
        SCOPED_TRACE(CW2A(name).operator const char*());
        const ReadResult result = ReadFixture(CStringW(name) + L".dat");
        ASSERT_TRUE(result.read);
        EXPECT_EQ(FixtureBytes(CStringW(L"local\\") + name + L".txt"), result.payload);
    }
}

// A tag with nothing behind it is refused like a wrong tag or a missing file, so a successful read
// has at least one byte of payload.
TEST(LocalConfig, FilesWithoutTagOrPayloadAreRefused) {
    const wchar_t* const names[] = {L"tag_only.dat", L"empty_file.dat", L"short_file.dat", L"wrong_tag.dat",
                                    L"no_such_file.dat"};
    for (const wchar_t* name : names) {
        SCOPED_TRACE(CW2A(name).operator const char*());
        EXPECT_FALSE(ReadFixture(name).read);
    }
    DWORD length = 7;
    EXPECT_EQ(nullptr, ReadScrambledConfigFile(nullptr, &length));
    EXPECT_EQ(nullptr, ReadScrambledConfigFile(L"", &length));
}

TEST(LocalConfig, UnscramblingIsTheExclusiveOrWithTheConfiguredByte) {
    const BYTE key = FixtureScrambleByte();
    // Every length from a partial word to several words and a tail.
    for (DWORD length = 1; length <= 11; ++length) {
        std::vector<BYTE> bytes(length);
        // Gives 0x30, 0x37, 0x3E and so on up to 0x76 at index 10. No two bytes are equal, so a
        // byte that is skipped or moved shows up.
        for (DWORD i = 0; i < length; ++i) bytes[i] = static_cast<BYTE>(0x30 + i * 7);
        std::vector<BYTE> expected(bytes);
        for (BYTE& b : expected) b ^= key;
        ASSERT_EQ(S_OK, UnscrambleBytes(bytes.data(), length));
        EXPECT_EQ(expected, bytes) << "length " << length;
        // Exclusive or with the same byte is its own inverse, so a second call must restore the
        // starting bytes.
        ASSERT_EQ(S_OK, UnscrambleBytes(bytes.data(), length));
        for (DWORD i = 0; i < length; ++i) EXPECT_EQ(static_cast<BYTE>(0x30 + i * 7), bytes[i]);
    }
    BYTE one = 1;
    EXPECT_EQ(E_FAIL, UnscrambleBytes(nullptr, 4));
    EXPECT_EQ(E_FAIL, UnscrambleBytes(&one, 0));
    // A refused call must leave the buffer as it was.
    EXPECT_EQ(1, one);
}

TEST(LocalConfig, TmpTagIsTheFirstWord) {
    const BYTE tagged[] = {0x2E, 0x74, 0x6D, 0x70, 0x00};
    const BYTE other[] = {0x2E, 0x74, 0x6D, 0x71};
    EXPECT_TRUE(HasTmpTag(tagged, sizeof(tagged)));
    // The same buffer passes with its full size and fails with 3, so the size given decides and
    // not the bytes that lie behind it.
    EXPECT_FALSE(HasTmpTag(tagged, 3));
    EXPECT_FALSE(HasTmpTag(other, sizeof(other)));
    EXPECT_FALSE(HasTmpTag(nullptr, 4));
}

// A template may hold at most one placeholder, and it must be a 64-bit one: "%I64d", "%lld" and
// "%I64u" pass, "%d" is refused. "%%" becomes a single percent sign, so the URL escape "%20" has
// to be written "%%20". The time 5000000000 does not fit in 32 bits and would come out wrong if it
// were cut.
TEST(LocalConfig, UrlTemplateGetsTheTimeByReplacement) {
    const struct {
        const wchar_t* urlTemplate;
        LONGLONG time;
        const wchar_t* url;  // null: refused
    } cases[] = {
        {L"http://127.0.0.1:8080/BXConfig.dat?t=%I64d", 1718000000LL, L"http://127.0.0.1:8080/BXConfig.dat?t=1718000000"},
        {L"http://h/c.dat?t=%lld", 5000000000LL, L"http://h/c.dat?t=5000000000"},
        {L"http://h/c.dat?t=%I64u", 7, L"http://h/c.dat?t=7"},
        {L"http://h/a%%20b.dat?t=%I64d", 1, L"http://h/a%20b.dat?t=1"},
        {L"http://h/fixed.dat", 1, L"http://h/fixed.dat"},
        {L"http://h/%s?t=%I64d", 1, nullptr},
        {L"http://h/a%20b.dat", 1, nullptr},
        {L"http://h/?t=%I64d&u=%I64d", 1, nullptr},
        {L"http://h/?t=%d", 1, nullptr},
        {L"http://h/?t=%I64", 1, nullptr},
        {L"http://h/?t=%", 1, nullptr},
        {L"http://h/?t=%n", 1, nullptr},
        {L"", 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CW2A(c.urlTemplate).operator const char*());
        // The text put in beforehand must be gone after a refusal, where the expected URL is
        // empty.
        CStringW url(L"left over");
        EXPECT_EQ(c.url != nullptr, FillConfigUrlTemplate(c.urlTemplate, c.time, url) != FALSE);
        EXPECT_EQ(CStringW(c.url ? c.url : L""), url);
        // The validity check must agree with the filling on every row, so a template that passes
        // it can also be filled.
        EXPECT_EQ(c.url != nullptr, IsValidConfigUrlTemplate(c.urlTemplate) != FALSE);
    }
}

TEST(LocalConfig, ProgramCarriesItsSettingsFileScrambled) {
    std::vector<BYTE> resource;
    ASSERT_TRUE(ReadModuleResource(nullptr, L"INI", 108, resource));
    // More than the four bytes of the tag, as a tag without payload is refused by the reader.
    ASSERT_GT(resource.size(), 4u);
    std::vector<BYTE> expected = {'.', 't', 'm', 'p'};
    // The tag stays plain and only the text behind it is scrambled, byte by byte.
    for (BYTE b : FixtureBytes(L"local\\shipped.txt")) expected.push_back(b ^ FixtureScrambleByte());
    EXPECT_EQ(expected, resource);

    // ReadScrambledConfigFile takes a path, so the resource is written to disk to send it through
    // the same reader as any other configuration file.
    const CStringW copy = Scratch(L"shipped") + L"\\localConfig.dat";
    ASSERT_TRUE(WriteBytes(copy, resource.data(), resource.size()));
    DWORD length = 0;
    BYTE* block = ReadScrambledConfigFile(copy, &length);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(FixtureBytes(L"local\\shipped.txt"), std::vector<BYTE>(block, block + length));
    LocalFree(block);
}
