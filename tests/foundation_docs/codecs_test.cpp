/*
 * Checks the CRC-32 and Base64 helpers against vector files and hand-made edge cases. Two wrappers
 * size the buffers and turn the pointer-and-length calls into strings, so the vector tests can
 * compare whole values. The tests of buffer limits call the codec directly, because there the
 * exact capacity and the bytes left untouched are what counts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fixture_data.h"
#include "system/base64.h"
#include "system/crc32.h"

namespace {

const BYTE* Data(const std::string& s) { return reinterpret_cast<const BYTE*>(s.data()); }

// Base64EncodedSize has to leave room for the terminating NUL, while the reported length leaves it
// out. The 0x7f fill makes a missing NUL show.
std::string Encode(const std::string& data, BOOL lineBreaks) {
    std::string out(Base64EncodedSize(static_cast<DWORD>(data.size()), lineBreaks), '\x7f');
    DWORD length = 0;
    EXPECT_TRUE(Base64Encode(Data(data), static_cast<DWORD>(data.size()), &out[0], static_cast<DWORD>(out.size()),
                             &length, lineBreaks));
    EXPECT_EQ(out[length], '\0');
    return out.substr(0, length);
}

bool Decode(const std::string& text, std::string& data) {
    // Every started group of four characters gets three bytes, plus one for a NUL: 8 characters
    // give 11 / 4 * 3 + 1 = 7. Empty text still gets one byte, so &out[0] stays usable.
    std::string out((text.size() + 3) / 4 * 3 + 1, '\0');
    DWORD length = 0;
    if (!Base64Decode(text.data(), static_cast<DWORD>(text.size()), reinterpret_cast<BYTE*>(&out[0]),
                      static_cast<DWORD>(out.size()), &length))
        return false;
    data = out.substr(0, length);
    return true;
}

}  // namespace

TEST(Crc32, MatchesZlibOnEveryVector) {
    const auto lines = fixtures::Lines(L"crc_vectors.txt");
    ASSERT_GT(lines.size(), 20u);
    for (const std::string& line : lines) {
        const auto fields = fixtures::Fields(line, ' ');
        const std::string data = fixtures::FromHex(fields[0]);
        const DWORD expected = static_cast<DWORD>(std::stoul(fields[1], nullptr, 16));
        SCOPED_TRACE(line.substr(0, 40));
        EXPECT_EQ(Crc32Update(0, data.data(), data.size()), expected);
        // Continued over every split point of short inputs, and a few of long ones.
        for (size_t split = 0; split <= data.size(); split += data.size() < 70 ? 1 : 97) {
            // The CRC of the first part is the start value for the rest, so any split must give
            // the CRC of the whole.
            const DWORD first = Crc32Update(0, data.data(), split);
            EXPECT_EQ(Crc32Update(first, data.data() + split, data.size() - split), expected) << "split " << split;
        }
    }
}

TEST(Crc32, CheckValueEmptyInputAndNullData) {
    EXPECT_EQ(Crc32Update(0, "123456789", 9), 0xCBF43926u);
    EXPECT_EQ(Crc32Update(0, "", 0), 0u);
    // Empty input hands the start value back, so an empty piece in a chain changes nothing. Null
    // data answers 0 instead and drops the value so far.
    EXPECT_EQ(Crc32Update(0x12345678u, "", 0), 0x12345678u);
    EXPECT_EQ(Crc32Update(0x12345678u, nullptr, 5), 0u);
}

TEST(Base64, EncodesLikePythonWithAndWithoutLineBreaks) {
    const auto lines = fixtures::Lines(L"base64_vectors.txt");
    ASSERT_GT(lines.size(), 20u);
    for (const std::string& line : lines) {
        const auto fields = fixtures::Fields(line, ' ');
        const std::string data = fixtures::FromHex(fields[0]);
        // The fields are separated by spaces, so empty text is written as "-". The broken form is
        // in hex because it contains line ends.
        const std::string plain = fields[1] == "-" ? std::string() : fields[1];
        const std::string broken = fixtures::FromHex(fields[2]);
        SCOPED_TRACE(line.substr(0, 40));
        EXPECT_EQ(Encode(data, FALSE), plain);
        EXPECT_EQ(Encode(data, TRUE), broken);

        std::string decoded;
        ASSERT_TRUE(Decode(plain, decoded));
        EXPECT_EQ(decoded, data);
        ASSERT_TRUE(Decode(broken, decoded));
        EXPECT_EQ(decoded, data);
    }
}

TEST(Base64, EncodeEdgeCases) {
    EXPECT_EQ(Encode("abc", FALSE), "YWJj");
    // The alphabet is the URL-safe one. 0xFB splits into 62 and 48, which are '-' and 'w'; two
    // 0xFF bytes give 63, 63 and 60, which are '_', '_' and '8'.
    EXPECT_EQ(Encode("\xFB", FALSE), "-w==");
    EXPECT_EQ(Encode("\xFF\xFF", FALSE), "__8=");
    // 57 bytes make 57 / 3 * 4 = 76 characters, one full line. One line end follows the full line
    // and another closes the text, giving 80.
    const std::string bytes57(57, 'x');
    const std::string broken = Encode(bytes57, TRUE);
    EXPECT_EQ(broken.size(), 76u + 4u);
    EXPECT_EQ(broken.substr(76), "\r\n\r\n");
    EXPECT_EQ(Encode(bytes57, FALSE).size(), 76u);
}

TEST(Base64, EncodeRefusesSmallBuffersAndNullPointersWithoutWriting) {
    const std::string data = "abcd";  // 8 characters and a NUL
    // Four bytes need 8 characters and a NUL, so 9 is the smallest size. With line breaks a
    // closing CR LF raises that to 11.
    struct Case {
        DWORD size;
        BOOL lineBreaks;
        BOOL expected;
    } cases[] = {{9, FALSE, TRUE}, {8, FALSE, FALSE}, {11, TRUE, TRUE}, {10, TRUE, FALSE}, {0, FALSE, FALSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " breaks " << c.lineBreaks);
        char out[32];
        memset(out, '#', sizeof(out));
        // An unlikely start value, so that a refused call which still writes the length is
        // noticed.
        DWORD length = 12345;
        EXPECT_EQ(Base64Encode(Data(data), 4, out, c.size, &length, c.lineBreaks), c.expected);
        if (!c.expected) {
            EXPECT_EQ(out[0], '#');
            EXPECT_EQ(length, 12345u);
        }
    }
    char out[16];
    DWORD length = 0;
    EXPECT_FALSE(Base64Encode(nullptr, 0, out, sizeof(out), &length, FALSE));
    EXPECT_FALSE(Base64Encode(Data(data), 4, nullptr, 16, &length, FALSE));
}

TEST(Base64, DecodeEdgeCases) {
    struct Case {
        const char* text;
        bool ok;
        const char* data;
    } cases[] = {
        {"YW Jj\r\n", true, "abc"},
        {"YQ==YWJj", true, "aabc"},           // padding ends only its own group
        {"YWJjZA", true, "abc"},              // characters left over are ignored
        {"", true, ""},
        {"\r\n \r\n", true, ""},
        {"YW+j", false, nullptr},             // standard alphabet, not URL-safe
        {"YW/j", false, nullptr},
        {"YW\tJj", false, nullptr},           // a tab is not skipped
        {"YWJ*", false, nullptr},
        {"=WJj", false, nullptr},             // padding at the start of a group
        {"Y===", false, nullptr},
        {"YW=j", false, nullptr},             // padded third place, unpadded fourth
        {"YWJj\xC3\xA9", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string decoded;
        EXPECT_EQ(Decode(c.text, decoded), c.ok);
        // Failing rows carry a null data pointer, which must not reach the string comparison.
        if (c.ok) {
            EXPECT_EQ(decoded, c.data);
        }
    }
}

TEST(Base64, DecodeOutputSizeRule) {
    const char text[] = "YWJjZGVm";  // 8 characters, 6 bytes
    BYTE out[8];
    memset(out, 0xEE, sizeof(out));
    DWORD length = 0;
    EXPECT_TRUE(Base64Decode(text, 8, out, 6, &length));  // exactly (8 + 3) / 4 * 3
    EXPECT_EQ(length, 6u);
    EXPECT_EQ(memcmp(out, "abcdef", 6), 0);
    EXPECT_EQ(out[6], 0xEE);  // no room for the NUL, none written
    // One byte below the rule is refused, and at 7 the spare byte receives a NUL.
    EXPECT_FALSE(Base64Decode(text, 8, out, 5, &length));
    EXPECT_TRUE(Base64Decode(text, 8, out, 7, &length));
    EXPECT_EQ(out[6], 0);
    EXPECT_FALSE(Base64Decode(nullptr, 8, out, 7, &length));
    EXPECT_FALSE(Base64Decode(text, 8, nullptr, 7, &length));
}
