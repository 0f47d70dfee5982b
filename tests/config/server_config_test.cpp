// The server configuration: its AES-128-CFB cipher against texts encrypted
// by the openssl command, and the catalogue read out of the plain XML.
#include <gtest/gtest.h>

#include "config/catalogue_parser.h"
#include "config/server_config_cipher.h"
#include "config_test_support.h"

using namespace config_test;
using velmarch::ServerCatalogue;
using velmarch::SoftInfo;
using velmarch::SystemImageInfo;

namespace {

// Each name stands for a pair of fixtures, the plain .xml and the encrypted .dat. Texts that the
// parser refuses are listed too, because decryption does not depend on what the text says.
const wchar_t* const kCatalogues[] = {L"full",       L"systems_only", L"missing_attributes", L"empty_systems",
                                      L"no_systems", L"no_system_element", L"wrong_root", L"not_xml",
                                      L"duplicate_ids", L"no_usable_ids"};

int Parse(const wchar_t* name, ServerCatalogue& catalogue) {
    std::vector<BYTE> text = FixtureBytes(CStringW(L"catalogue\\") + name + L".xml");
    // The parser gets a pointer and no length, so the text must end in a NUL, which the fixture's
    // bytes do not bring along.
    text.push_back(0);
    // The cursor ends with this function while the caller goes on using the catalogue, so the
    // catalogue must not depend on it.
    CXmlCursor cursor;
    return velmarch::ParseCatalogue(cursor, reinterpret_cast<const char*>(text.data()), catalogue);
}

}  // namespace

TEST(ServerConfigCipher, DecryptsWhatOpensslEncrypted) {
    for (const wchar_t* name : kCatalogues) {
        SCOPED_TRACE(CW2A(name).operator const char*());
        const std::vector<BYTE> cipher = FixtureBytes(CStringW(L"catalogue\\") + name + L".dat");
        std::vector<BYTE> plain;
        ASSERT_TRUE(DecryptSrvConfigData(cipher.data(), static_cast<DWORD>(cipher.size()), plain));
        // Comparing all bytes also checks the length: CFB needs no padding, so the plain text is
        // exactly as long as the encrypted one.
        EXPECT_EQ(FixtureBytes(CStringW(L"catalogue\\") + name + L".xml"), plain);
    }
}

TEST(ServerConfigCipher, EncryptsAsOpensslDoes) {
    const std::vector<BYTE> key = FixtureKey();
    // AES-128 takes a key of 16 bytes. A shorter one would let the cipher read past the end of the
    // vector.
    ASSERT_EQ(16u, key.size());
    std::vector<BYTE> text = FixtureBytes(L"catalogue\\full.xml");
    // Despite its name the function encrypts when the last argument is 1: plain XML goes in and
    // the bytes of full.dat come out, in the same buffer. The key's bytes are passed twice, as CFB
    // needs an initial vector of 16 bytes beside the key.
    ASSERT_TRUE(AesCfbDecryptBuffer(text.data(), static_cast<DWORD>(text.size()), key.data(), key.data(), 1));
    EXPECT_EQ(FixtureBytes(L"catalogue\\full.dat"), text);
}

TEST(ServerConfigCipher, RefusesWhatCannotBeAConfiguration) {
    // Filled in advance, so the check for an empty result shows that a refusal clears old content.
    std::vector<BYTE> plain(3, 'x');
    // Data whose first byte is 0 is refused before its text is ever looked at by a parser.
    const BYTE zeroFirst[] = {0x00, 0xF2, 0xD1, 0xD7};
    EXPECT_FALSE(DecryptSrvConfigData(zeroFirst, sizeof(zeroFirst), plain));
    EXPECT_TRUE(plain.empty());
    // Starts at the second byte, which is not 0, so the length of 0 is the only reason left to
    // refuse.
    EXPECT_FALSE(DecryptSrvConfigData(zeroFirst + 1, 0, plain));
    EXPECT_FALSE(DecryptSrvConfigData(nullptr, 10, plain));
    BYTE one[1] = {1};
    const BYTE key[16] = {0};
    EXPECT_FALSE(AesCfbCheckArgs(nullptr, 1));
    EXPECT_FALSE(AesCfbCheckArgs(one, 0));
    // Even with a good pointer a length of 0 is refused, and the byte checked below stays
    // untouched.
    EXPECT_FALSE(AesCfbDecryptBuffer(one, 0, key, key, 0));
    EXPECT_EQ(1, one[0]);
}

TEST(Catalogue, FullCatalogueIsReadInOrder) {
    ServerCatalogue catalogue;
    ASSERT_EQ(velmarch::kCatalogueParsed, Parse(L"full", catalogue));
    // ASSERT, because the lines below index into the list and must not run when it is shorter.
    ASSERT_EQ(2u, catalogue.systems.size());
    const SystemImageInfo& win7 = catalogue.systems[0];
    EXPECT_EQ(101, win7.id);
    EXPECT_EQ(CString(L"Windows 7 旗舰版 64位"), win7.title);
    EXPECT_EQ(CString(L"Win7 64"), win7.tinyTitle);
    EXPECT_EQ(CString(L"纯净安装，保留用户文件夹"), win7.description);
    // XML does not allow a bare ampersand in a value, so the plain one here shows that the escaped
    // form was resolved.
    EXPECT_EQ(CString(L"http://images.example/win7/win7x64.GHO?a=1&b=2"), win7.url);
    // The upper and lower case of the digits is kept as written, so whoever compares checksums has
    // to ignore case.
    EXPECT_EQ(CString(L"0123456789ABCDEF0123456789abcdef"), win7.md5);
    // This is 2 to the power of 32, the first size that no longer fits in 32 bits. Cut to 32 bits
    // it would read as 0.
    EXPECT_EQ(4294967296LL, win7.size);
    EXPECT_EQ(3, win7.skinId);
    EXPECT_EQ(CString(L"bcd"), win7.rebootMethod);
    EXPECT_EQ(CString(L"Ultimate"), win7.productInfo);
    EXPECT_EQ(CString(L"2016-05-01"), win7.publishTime);
    EXPECT_EQ(2048, win7.minMemory);
    EXPECT_EQ(0, win7.is32);
    EXPECT_EQ(102, catalogue.systems[1].id);
    EXPECT_EQ(1, catalogue.systems[1].is32);
    EXPECT_EQ(734003200LL, catalogue.systems[1].size);

    ASSERT_EQ(2u, catalogue.softs.size());
    const SoftInfo& browser = catalogue.softs[0];
    EXPECT_EQ(7, browser.id);
    EXPECT_EQ(CString(L"浏览器"), browser.title);
    EXPECT_EQ(CString(L"http://soft.example/browser"), browser.url);
    EXPECT_EQ(CString(L"http://soft.example/browser.png"), browser.picUrl);
    EXPECT_EQ(CString(L"http://soft.example/player?x=1&y=2"), catalogue.softs[1].url);
    EXPECT_TRUE(catalogue.hasReportUrl);
    EXPECT_EQ(CString(L"http://127.0.0.1:1/report/stats"), catalogue.reportUrl);
    EXPECT_TRUE(catalogue.hasControlOpen);
    // The file's 0 replaces the value 1 that the field has when the setting is missing, as the
    // next test shows.
    EXPECT_EQ(0, catalogue.controlOpen);
}

TEST(Catalogue, OptionalPartsMayBeMissing) {
    ServerCatalogue catalogue;
    ASSERT_EQ(velmarch::kCatalogueParsed, Parse(L"systems_only", catalogue));
    EXPECT_EQ(1u, catalogue.systems.size());
    EXPECT_TRUE(catalogue.softs.empty());
    // The flag tells a missing address from one that is present; an empty reportUrl alone would
    // not say which it was.
    EXPECT_FALSE(catalogue.hasReportUrl);
    EXPECT_TRUE(catalogue.reportUrl.IsEmpty());
    EXPECT_FALSE(catalogue.hasControlOpen);
    // Without the setting the value stays 1, so code that reads controlOpen without its flag sees
    // it as open.
    EXPECT_EQ(1, catalogue.controlOpen);
}

TEST(Catalogue, MissingAndOddNumbersReadAsTheRuntimeReadsThem) {
    ServerCatalogue catalogue;
    ASSERT_EQ(velmarch::kCatalogueParsed, Parse(L"missing_attributes", catalogue));
    ASSERT_EQ(2u, catalogue.systems.size());
    const SystemImageInfo& bare = catalogue.systems[0];
    EXPECT_EQ(3, bare.id);
    // A number whose attribute is missing reads as 0, and the entry is still kept as long as it
    // has an id.
    EXPECT_EQ(0, bare.size);
    EXPECT_EQ(0, bare.is32);  // a missing is32 is 0, not the record's default
    EXPECT_EQ(0, bare.skinId);
    EXPECT_EQ(0, bare.minMemory);
    EXPECT_TRUE(bare.url.IsEmpty());
    const SystemImageInfo& odd = catalogue.systems[1];
    // A negative id is an id like any other, so no negative number is free to mean "none".
    EXPECT_EQ(-5, odd.id);
    EXPECT_EQ(0, odd.size);  // "12a" is no size
    EXPECT_EQ(0, odd.skinId);
    EXPECT_EQ(2048, odd.minMemory);
    EXPECT_EQ(1, odd.is32);
    ASSERT_EQ(1u, catalogue.softs.size());
    EXPECT_EQ(9, catalogue.softs[0].id);
    EXPECT_TRUE(catalogue.softs[0].url.IsEmpty());
    EXPECT_TRUE(catalogue.softs[0].picUrl.IsEmpty());
    // Software entries were read although the report address and the control setting are missing:
    // each optional part stands for itself.
    EXPECT_FALSE(catalogue.hasReportUrl);
    EXPECT_FALSE(catalogue.hasControlOpen);
}

// The system list finds the entry of a ticked row by its id, and the
// software page names a program's picture file by its: an entry whose id is
// missing or already taken would stand for another one (tick "Windows 8.1",
// get the XP image). Only the first entry of each id is read.
TEST(Catalogue, EntriesWithoutAnIdOfTheirOwnAreLeftOut) {
    ServerCatalogue catalogue;
    ASSERT_EQ(velmarch::kCatalogueParsed, Parse(L"duplicate_ids", catalogue));
    ASSERT_EQ(3u, catalogue.systems.size());
    // Id, title, address and memory must all come from the first entry with this id. A later one
    // must not overwrite even a part of it.
    EXPECT_EQ(5, catalogue.systems[0].id);
    EXPECT_EQ(CString(L"Windows XP 专业版"), catalogue.systems[0].title);
    EXPECT_EQ(CString(L"http://images.example/xp.GHO"), catalogue.systems[0].url);
    EXPECT_EQ(256, catalogue.systems[0].minMemory);
    EXPECT_EQ(6, catalogue.systems[1].id);  // white space around the number is no part of it
    EXPECT_EQ(CString(L"Windows 7"), catalogue.systems[1].title);
    // The lowest int is still a usable id. It is written as a subtraction because 2147483648 does
    // not fit in an int, so a minus sign before it would not give an int constant.
    EXPECT_EQ(-2147483647 - 1, catalogue.systems[2].id);
    // Looks through the whole list, so an entry that should be left out is found at whatever
    // position it slipped in.
    for (const SystemImageInfo& system : catalogue.systems) {
        EXPECT_NE(CString(L"Windows 8.1"), system.title);
        EXPECT_NE(CString(L"6 again, spelt otherwise"), system.title);
    }

    ASSERT_EQ(2u, catalogue.softs.size());
    // Software ids are counted apart from system ids, with the same rule: the first entry of an id
    // stays.
    EXPECT_EQ(7, catalogue.softs[0].id);
    EXPECT_EQ(CString(L"http://soft.example/browser.png"), catalogue.softs[0].picUrl);
    EXPECT_EQ(8, catalogue.softs[1].id);
    EXPECT_EQ(CString(L"输入法"), catalogue.softs[1].title);
}

// One usable system is the least a catalogue needs. Without it the parser reports the text as
// unreadable, whether it is no XML at all or well formed with an empty list.
TEST(Catalogue, TextWithoutSystemsIsRefused) {
    // no_usable_ids: system elements, none with an id of its own.
    const wchar_t* const refused[] = {L"empty_systems", L"no_systems", L"no_system_element", L"wrong_root",
                                      L"not_xml",       L"no_usable_ids"};
    for (const wchar_t* name : refused) {
        SCOPED_TRACE(CW2A(name).operator const char*());
        ServerCatalogue catalogue;
        EXPECT_EQ(velmarch::kCatalogueUnreadable, Parse(name, catalogue));
        EXPECT_TRUE(catalogue.systems.empty());
    }
    // Null and empty text cannot come from a fixture, so they go to the parser directly. One
    // cursor serves both calls, so a refusal must leave it fit for use.
    CXmlCursor cursor;
    ServerCatalogue catalogue;
    EXPECT_EQ(velmarch::kCatalogueUnreadable, velmarch::ParseCatalogue(cursor, nullptr, catalogue));
    EXPECT_EQ(velmarch::kCatalogueUnreadable, velmarch::ParseCatalogue(cursor, "", catalogue));
}
