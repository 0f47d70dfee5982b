// The value parsers: hexadecimal numbers and colours, decimals, and "pos".
#include <gtest/gtest.h>

#include "element_support.h"
#include "vxwin/vx_hex.h"
#include "vxwin/vx_wnd_pos.h"

namespace {

// A limit of -1 reads the whole text, while a limit of 2 reads "FfA" as FF and never reaches the
// A. One character that is not a hexadecimal digit, even a trailing space or the x of "0x12",
// makes the whole result 0; the digits before it are not kept.
TEST(HexParsers, NumbersStopAtTheirLimitAndRefuseOtherCharacters) {
    const struct {
        const char* text;
        int digits;
        int value;
    } cases[] = {
        {"24", -1, 0x24},       {"40A025", -1, 0x40A025}, {"ff", -1, 0xFF},  {"FfA", 2, 0xFF},
        {"0x12", -1, 0},        {"12 ", -1, 0},           {"zz", -1, 0},     {"", -1, 0},
        {"0600", -1, 0x600},    {"7FFFFFFF", -1, 0x7FFFFFFF},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value, HexToInt(c.text, c.digits)) << c.text;
    EXPECT_EQ(0, HexToInt(NULL, -1));
}

// The result is a COLORREF with red in the low byte, so "8EBEED" becomes 0x00EDBE8E and not the
// number HexToInt would give for the same text.
TEST(HexParsers, ColoursAreRedGreenBlueInThatOrder) {
    EXPECT_EQ(RGB(0x8E, 0xBE, 0xED), HexToColor("8EBEED"));
    EXPECT_EQ(RGB(0xFF, 0, 0), HexToColor("FF")) << "missing pairs are 0";
    EXPECT_EQ(RGB(0x12, 0x03, 0), HexToColor("123")) << "a pair cut short reads what is there";
    EXPECT_EQ(RGB(0, 0xBE, 0xED), HexToColor("zzBEED")) << "each pair on its own";
    EXPECT_EQ(RGB(0, 0, 0), HexToColor(""));
    EXPECT_EQ(RGB(0, 0x12, 0x34), HexToColor("0x1234")) << "only the pair holding the x is lost";
}

// Unlike the hexadecimal parser, this one keeps the digits read before a stray character: "12abc"
// is 12, not 0.
TEST(DecimalParser, ReadsLikeTheShellHelper) {
    EXPECT_EQ(12, DecimalToInt("12abc"));
    EXPECT_EQ(-5, DecimalToInt("-5"));
    EXPECT_EQ(0, DecimalToInt("abc"));
    EXPECT_EQ(0, DecimalToInt(NULL));
    EXPECT_EQ(7, AbsInt(-7));
    EXPECT_EQ(7, AbsInt(7));
}

// What one item should parse to. A "|" sets fromCenter and a "-" sets fromFarEdge; the value never
// carries the sign, so "|-77" is 1, 1, 77.
struct PosItemText {
    BOOL fromCenter, fromFarEdge;
    int value;
};

struct PosCase {
    const char* text;
    int count;
    PosItemText items[4];
};

// Only two or four items make a position. One or three give a count of 0, and with five the first
// four are used.
TEST(PosText, EveryFormOfTheLayouts) {
    const PosCase cases[] = {
        {"0,0,-0,-0", 4, {{0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 1, 0}}},
        {"-100,130,-0,150", 4, {{0, 1, 100}, {0, 0, 130}, {0, 1, 0}, {0, 0, 150}}},
        {"|-77,160,|77,177", 4, {{1, 1, 77}, {0, 0, 160}, {1, 0, 77}, {0, 0, 177}}},
        {"|-124,-80", 2, {{1, 1, 124}, {0, 1, 80}}},
        {"10,20", 2, {{0, 0, 10}, {0, 0, 20}}},
        {"1,2,3,4,5", 4, {{0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {0, 0, 4}}},  // a fifth item is ignored
        {"-|5,3", 2, {{0, 1, 0}, {0, 0, 3}}},  // prefixes in the other order: the value reads 0
        {"5", 0, {}},
        {"1,2,3", 0, {}},
    };
    for (const PosCase& c : cases) {
        VxWndPos pos;
        ParsePosText(c.text, &pos);
        // An assertion, because the loop below uses the count as its limit for both item arrays.
        ASSERT_EQ(c.count, pos.count) << c.text;
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(c.items[i].fromCenter, pos.items[i].fromCenter) << c.text << " item " << i;
            EXPECT_EQ(c.items[i].fromFarEdge, pos.items[i].fromFarEdge) << c.text << " item " << i;
            EXPECT_EQ(c.items[i].value, pos.items[i].value) << c.text << " item " << i;
        }
    }
}

struct PlacedCase {
    const char* text;
    RECT expected;  // resolved in a container at (10, 20) of 400 x 300
};

// A plain value is added to the container's start, a "-" value is taken from its far edge, and a
// "|" value is measured from its middle. For "-100" that is 10 + 400 - 100 = 310, and for "|-77"
// it is 10 + 200 - 77 = 133. The last case gives a left of 217 and a right of 203: edges in the
// wrong order are not swapped.
TEST(PosText, ResolvedInAContainer) {
    const PlacedCase cases[] = {
        {"0,0,-0,-0", {10, 20, 410, 320}},             // fills it
        {"-100,130,-0,150", {310, 150, 410, 170}},     // 100 x 20 against the right edge
        {"|-77,160,|77,177", {133, 180, 287, 197}},    // 154 wide, centred
        {"|-124,-80,|0,-0", {86, 240, 210, 320}},      // from the centre and the bottom edge
        {"|7,|-3,|-7,|3", {217, 167, 203, 173}},
    };
    for (const PlacedCase& c : cases) {
        VxWndPos pos;
        ParsePosText(c.text, &pos);
        ASSERT_EQ(4, pos.count) << c.text;
        EXPECT_EQ(c.expected.left, ResolvePosItem(pos.items[0], 10, 400)) << c.text;
        EXPECT_EQ(c.expected.top, ResolvePosItem(pos.items[1], 20, 300)) << c.text;
        EXPECT_EQ(c.expected.right, ResolvePosItem(pos.items[2], 10, 400)) << c.text;
        EXPECT_EQ(c.expected.bottom, ResolvePosItem(pos.items[3], 20, 300)) << c.text;
    }
}

TEST(PosText, HalfAnOddExtentRoundsTowardsZero) {
    VxWndPos pos;
    ParsePosText("|0,|0", &pos);
    EXPECT_EQ(50, ResolvePosItem(pos.items[0], 0, 101));
    // The extent is halved before the start is added: 101 / 2 = 50, then -100 + 50 = -50. Halving
    // the sum of both edges, -100 and 1, would give -49.
    EXPECT_EQ(-50, ResolvePosItem(pos.items[1], -100, 101));
}

}  // namespace
