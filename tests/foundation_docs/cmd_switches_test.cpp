/*
 * Checks how a command line is split into named switches, and how they are stored and looked up.
 * Most cases go through one helper that parses a line into a new object and compares count, names
 * and values. The last test puts short lines against the end of readable memory, so that a scanner
 * running past the terminator crashes instead of passing by luck.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "fixture_data.h"
#include "system/cmd_switches.h"

namespace {

typedef std::map<std::string, std::string> Expected;

// The count is compared as well as the names, so a switch that was found but not expected also
// fails.
void ExpectSwitches(const wchar_t* line, const Expected& expected) {
    SCOPED_TRACE(fixtures::WideToUtf8(line));
    CCommandSwitches switches;
    ASSERT_TRUE(switches.Parse(line));
    EXPECT_EQ(switches.GetCount(), static_cast<int>(expected.size()));
    for (const auto& e : expected) {
        CStringW value;
        const CStringW name = fixtures::Utf8ToWide(e.first);
        EXPECT_TRUE(switches.HasSwitch(name)) << e.first;
        ASSERT_TRUE(switches.GetSwitchValue(name, value)) << e.first;
        EXPECT_EQ(fixtures::WideToUtf8(value), e.second) << e.first;
    }
}

}  // namespace

TEST(CommandSwitches, ParseTable) {
    // A switch without a colon gets the value "1", and one with a colon but no text gets an empty
    // value. A quote delimits a value only directly after the colon, so -v:a"b keeps its quote. A
    // repeated name keeps the later value, whatever its case.
    struct Case {
        const wchar_t* line;
        Expected expected;
    } cases[] = {
        {L"\"C:\\Program Files\\a-b\\brenvox.exe\" -s", {{"s", "1"}}},
        {L"\"C:\\x.exe\" /s", {{"s", "1"}}},
        {L"x.exe -name:value", {{"name", "value"}}},
        {L"x.exe -name: -s", {{"name", ""}, {"s", "1"}}},
        {L"x.exe -name:\"abc\"", {{"name", "abc"}}},
        {L"x.exe -name:\"a b -c\" -s", {{"name", "a b -c"}, {"s", "1"}}},
        {L"x.exe -name:\"\" -s", {{"name", ""}, {"s", "1"}}},
        {L"x.exe \"quoted -not /switch\" -t", {{"t", "1"}}},
        {L"x.exe -a:1 -A:2", {{"a", "2"}}},
        {L"C:\\a-b\\x.exe", {{"b\\x.exe", "1"}}},  // an unquoted path with '-' is scanned too
        {L"x.exe\t-a\t/b:2", {{"a", "1"}, {"b", "2"}}},
        {L"x.exe -v:a\"b", {{"v", "a\"b"}}},
        {L"", {}},
        {L"x.exe", {}},
        // The end of the line ends the scan in every state.
        {L"x.exe -", {}},
        {L"x.exe /", {}},
        {L"x.exe -x:", {{"x", ""}}},
        {L"x.exe -x:\"", {{"x", ""}}},
        {L"x.exe -x:\"abc", {{"x", "abc"}}},
        {L"x.exe \"", {}},
    };
    for (const Case& c : cases) ExpectSwitches(c.line, c.expected);
}

TEST(CommandSwitches, NamesIgnoreCase) {
    CCommandSwitches switches(L"\"C:\\brenvox.exe\" -s");
    EXPECT_TRUE(switches.HasSwitch(L"s"));
    EXPECT_TRUE(switches.HasSwitch(L"S"));
    EXPECT_FALSE(switches.HasSwitch(L"t"));
    EXPECT_FALSE(switches.HasSwitch(nullptr));
    // A null line leaves the object empty and usable, while Parse reports null as FALSE.
    CCommandSwitches none(nullptr);
    EXPECT_EQ(none.GetCount(), 0);
    EXPECT_FALSE(none.Parse(nullptr));
}

TEST(CommandSwitches, SetSwitchReplaces) {
    CCommandSwitches switches;
    EXPECT_TRUE(switches.SetSwitch(L"Mode", L"a"));
    EXPECT_TRUE(switches.SetSwitch(L"MODE", L"b"));
    // Numbers are stored as text, so -12 reads back as "-12". Mode and MODE share one entry, hence
    // a count of 2.
    EXPECT_TRUE(switches.SetSwitchInt(L"count", -12));
    EXPECT_EQ(switches.GetCount(), 2);
    CStringW value;
    ASSERT_TRUE(switches.GetSwitchValue(L"mode", value));
    EXPECT_EQ(value, L"b");
    ASSERT_TRUE(switches.GetSwitchValue(L"COUNT", value));
    EXPECT_EQ(value, L"-12");
    // Parse adds to what is there.
    ASSERT_TRUE(switches.Parse(L"x.exe -s"));
    EXPECT_EQ(switches.GetCount(), 3);
}

// A line that ends exactly at the end of committed memory: any read past its
// NUL faults.
TEST(CommandSwitches, NeverReadsPastTheEndOfTheLine) {
    fixtures::TextAtPageEnd memory;
    ASSERT_TRUE(memory.IsReady());
    // The lines stop at different points of the scan: after the switch mark, within a name, after
    // the colon, after an opening quote and inside a quoted value.
    const wchar_t* lines[] = {L"-", L"/", L"-x:\"", L"a -b:", L"\"", L"-x:\"abc", L"-ab"};
    for (const wchar_t* line : lines) {
        SCOPED_TRACE(fixtures::WideToUtf8(line));
        CCommandSwitches switches;
        EXPECT_TRUE(switches.Parse(memory.Place(line)));
    }
}
