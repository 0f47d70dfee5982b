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

// Decoded beside: a worker decodes the named skins' pictures while this
// thread goes on; a look-up for the layout needs no picture and waits for
// none; the first draw of one takes them all, and draws what a decoding on
// request draws. What the worker could not decode is decoded on request,
// as any picture.
TEST_F(DecodeAheadTest, PicturesDecodedBesideAreTakenAllByTheFirstDrawOfOne) {
    VxPngPool& pool = VxPngPool::Instance();
    const UINT kCorrupt = 9007;  // fx_corrupt: a PNG header over bytes that do not decode
    ASSERT_FALSE(Decoded(kFirst));
    ASSERT_FALSE(Decoded(kSecond));
    const size_t onRequest = pool.DecodedOnRequest();
    VxDecodeSkinsBeside({"fx_ahead_second", "fx_ahead_first", "fx_corrupt", "fx_no_such_skin"});
    ASSERT_TRUE(SkinNamed("fx_ahead_second") != NULL);
    EXPECT_EQ(2, SkinNamed("fx_ahead_second")->GetSkinSize().cx) << "the sub-image's width, from the header";
    EXPECT_FALSE(Decoded(kSecond)) << "a look-up took the worker's pictures";

    TestCanvas canvas(8, 4, 0x00FFFFFF);
    SkinNamed("fx_ahead_second")->Draw(canvas.dc(), {1, 1, 8, 4}, 1);
    EXPECT_EQ(0x0000FFu, canvas.Rgb(1, 1)) << "the second sub-image";
    EXPECT_EQ(0x00FFFFFFu, canvas.Rgb(3, 1)) << "one sub-image wide";
    EXPECT_TRUE(Decoded(kFirst)) << "the first draw took every picture the worker decoded";
    EXPECT_EQ(2u, pool.DecodedBeside());
    EXPECT_EQ(onRequest, pool.DecodedOnRequest()) << "a picture was decoded on this thread";

    EXPECT_FALSE(Decoded(kCorrupt));
    SkinNamed("fx_corrupt")->Draw(canvas.dc(), {0, 0, 8, 4}, 0);
    EXPECT_FALSE(Decoded(kCorrupt)) << "a picture that does not decode is kept";
    EXPECT_EQ(2u, pool.DecodedBeside());
}
