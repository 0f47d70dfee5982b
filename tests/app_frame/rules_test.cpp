// The main window's decisions on their own: the system's name, the flags
// the check step gets from the initialisation result, the read-me's bytes.
#include <gtest/gtest.h>

#include "app_support.h"
#include "inspect/os_version.h"
#include "testbed.h"
#include "vl_main_rules.h"

namespace {

struct OsCase {
    int id;
    BOOL wow64;
    const wchar_t* name;
    const wchar_t* text;
};

const OsCase kOsCases[] = {
    {6, FALSE, L"WinXP", L"WinXP 32位"}, {7, TRUE, L"Vista", L"Vista 64位"},   {8, TRUE, L"Win7", L"Win7 64位"},
    {10, FALSE, L"Win8", L"Win8 32位"},  {11, TRUE, L"Win8.1", L"Win8.1 64位"}, {12, TRUE, L"Win10", L"Win10 64位"},
    // Outside the table: no bit suffix.
    {9, TRUE, L"unknown", L"unknown"},   {0, FALSE, L"unknown", L"unknown"},    {5, TRUE, L"unknown", L"unknown"},
};

}  // namespace

TEST(MainRules, SystemNamesAndTexts) {
    for (const OsCase& c : kOsCases) {
        EXPECT_STREQ(c.name, VLGetOsName(c.id).GetString()) << c.id;
        EXPECT_STREQ(c.text, VLSystemText(c.id, c.wow64).GetString()) << c.id;
    }
}

TEST(MainRules, CheckFlagsFromTheInitialisationResult) {
    struct Case {
        int code;
        BOOL mbr, network;
        BOOL hardware, config, networkOk;
    };
    const Case cases[] = {
        {0, TRUE, TRUE, TRUE, TRUE, TRUE},
        {0, TRUE, FALSE, TRUE, TRUE, FALSE},
        // Inspection failed, or a GPT disk: hardware fails, configuration is
        // not reported on top of it.
        {1, TRUE, TRUE, FALSE, TRUE, TRUE},
        {0, FALSE, TRUE, FALSE, TRUE, TRUE},
        {2, FALSE, TRUE, FALSE, TRUE, TRUE},
        {2, TRUE, TRUE, TRUE, FALSE, TRUE},
        // Later module failures leave the check as it is.
        {4, TRUE, TRUE, TRUE, TRUE, TRUE},
    };
    for (const Case& c : cases) {
        velmarch::SystemEnvInfo facts;
        facts.isMbr = c.mbr;
        facts.networkOk = c.network;
        const VLCheckFlags flags = VLComputeCheckFlags(c.code, facts);
        EXPECT_EQ(c.hardware, flags.hardwareOk) << "code " << c.code << " mbr " << c.mbr;
        EXPECT_EQ(c.config, flags.configOk) << "code " << c.code << " mbr " << c.mbr;
        EXPECT_EQ(c.networkOk, flags.networkOk) << "code " << c.code;
    }
}

TEST(MainRules, ReadmeBytesAreGbkWhateverTheCodePage) {
    const std::string expected = apptest::FileBytes(testbed::FixturesFolder(L"app_frame") + L"\\readme.gbk");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected, VLReadmeBytes());
}

TEST(MainRules, IntegerPartOfTheMemoryText) {
    EXPECT_EQ(4095, VLIntegerPart(L"4095.700"));
    EXPECT_EQ(0, VLIntegerPart(L"0"));
    EXPECT_EQ(0, VLIntegerPart(L""));
}
