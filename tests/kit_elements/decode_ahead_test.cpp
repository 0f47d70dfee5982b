// Decoding ahead: the skins' pictures are decoded in the order of their
// definitions, one a call, and at idle on the thread that asked; what a
// skin decoded ahead draws is what it draws when decoded by its first draw.
// The fixtures' last two definitions use pictures no other test decodes.
#include <gtest/gtest.h>

#include "element_support.h"
#include "vxwin/vx_decode_ahead.h"
#include "vxwin/vx_image_pools.h"

namespace {

const UINT kFirst = 9011;   // fx_ahead_first: 3 x 3 green
const UINT kSecond = 9012;  // fx_ahead_second: 4 x 2, red then blue, sub-images of 2

class DecodeAheadTest : public ::testing::Test {
protected:
    void SetUp() override { LoadKitTables(); }
};

bool Decoded(UINT id) { return VxPngPool::Instance().IsDecoded(id) != FALSE; }

}  // namespace

TEST_F(DecodeAheadTest, SkinsAreDecodedOneACallInTheOrderOfTheirDefinitions) {
    ASSERT_FALSE(Decoded(kFirst));
    ASSERT_FALSE(Decoded(kSecond));
    // Looking a skin up, as laying a page out does, decodes nothing.
    ASSERT_TRUE(SkinNamed("fx_ahead_second") != NULL);
    ASSERT_FALSE(Decoded(kSecond));

    VxSkinRegistry& registry = VxSkinRegistry::Instance();
    int calls = 0;
    while (!Decoded(kFirst)) {
        ASSERT_TRUE(registry.DecodeNextAhead()) << "the registry ended before fx_ahead_first";
        ASSERT_FALSE(Decoded(kSecond)) << "fx_ahead_second came before fx_ahead_first";
        ++calls;
    }
    EXPECT_GT(calls, 70) << "the program's own skins come first";
    ASSERT_TRUE(registry.DecodeNextAhead());
    EXPECT_TRUE(Decoded(kSecond)) << "the next call decodes the next definition";
    EXPECT_FALSE(registry.DecodeNextAhead()) << "nothing is left";

    // Drawn, it is the picture as its first draw would have decoded it.
    TestCanvas canvas(8, 4, 0x00FFFFFF);
    SkinNamed("fx_ahead_second")->Draw(canvas.dc(), {1, 1, 8, 4}, 1);
    EXPECT_EQ(0x0000FFu, canvas.Rgb(1, 1)) << "the second sub-image";
    EXPECT_EQ(0x0000FFu, canvas.Rgb(2, 2));
    EXPECT_EQ(0x00FFFFFFu, canvas.Rgb(3, 1)) << "one sub-image wide";

    // Loaded again, the skins are new and are decoded ahead again.
    LoadKitTables();
    EXPECT_TRUE(registry.DecodeNextAhead());
}

// Started on this thread, the decoding runs only while the thread has
// nothing else to take: the messages waiting come first, all of them.
TEST_F(DecodeAheadTest, DecodingAheadRunsAtIdleOnTheThreadThatAsked) {
    VxSkinRegistry& registry = VxSkinRegistry::Instance();
    ASSERT_EQ(0u, registry.DecodedAhead());
    const int kPosted = 50;
    VxDecodeSkinsAhead();
    VxDecodeSkinsAhead();  // asked twice: one run
    for (int i = 0; i < kPosted; ++i) PostThreadMessageW(GetCurrentThreadId(), WM_APP + 7, 0, 0);
    int taken = 0;
    size_t decodedBeforeTheLast = 0;
    MSG message;
    const DWORD start = GetTickCount();
    // Bounded only so that a decoding that never ends fails the test.
    while (registry.DecodedAhead() < registry.Count() && GetTickCount() - start < 60000) {
        if (!PeekMessageW(&message, NULL, 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjects(0, NULL, FALSE, 100, QS_ALLINPUT);
            continue;
        }
        if (message.message == WM_APP + 7 && ++taken == kPosted) decodedBeforeTheLast = registry.DecodedAhead();
        DispatchMessageW(&message);
    }
    EXPECT_EQ(kPosted, taken);
    EXPECT_EQ(0u, decodedBeforeTheLast) << "a decoding turn came before the messages waiting";
    EXPECT_EQ(registry.Count(), registry.DecodedAhead()) << "not every skin was decoded";
    EXPECT_TRUE(Decoded(kSecond));
}
