// The picture skins: sub-images, margins, tiles, flips, grey copies, the
// file-based skins and their alpha.
#include <gtest/gtest.h>

#include <cstdlib>

#include "element_support.h"
#include "vxwin/vx_bitmap.h"
#include "vxwin/vx_image_pools.h"
#include "vxwin/vx_module_folder.h"
#include "vxwin/vx_normal_skin.h"
#include "vxwin/vx_png_skin.h"

namespace {

const uint32_t kPaper = 0x00FFFFFF;
// Canvas pixels have a zero top byte. CVxBitmap::GetPixel returns the alpha there, so the same
// opaque red reads 0xFFFF0000 in the pool checks below.
const uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

// Skin hands back the registry's pointer, and most tests here use it without a check, so a skin
// missing from the fixture block stops the run instead of failing one expectation.
class ImageSkinTest : public ::testing::Test {
protected:
    void SetUp() override { LoadKitTables(); }
    static CVxSkinBase* Skin(const char* name) { return SkinNamed(name); }
};

// Takes the expected colour first, as EXPECT_EQ does, and swaps the two for Near. The slack
// absorbs rounding in alpha blending.
void ExpectNear(uint32_t expected, uint32_t pixel, int slack, const char* what) {
    EXPECT_TRUE(Near(pixel, expected, slack)) << what;
}

// 9001: 72 x 8 in three sub-images of 24: red, green, blue.
TEST_F(ImageSkinTest, SubImagesWrapAroundTheirCount) {
    const struct {
        DWORD state;
        uint32_t colour;
    } cases[] = {{0, kRed}, {1, kGreen}, {2, kBlue}, {4, kGreen}, {0x10, kGreen}, {5, kBlue}};
    for (const auto& c : cases) {
        TestCanvas canvas(60, 12, kPaper);
        // Drawn from (3, 2), a 24 x 8 sub-image ends at x 26 and y 9, although the rectangle goes
        // on to the canvas edge.
        Skin("fx_sub")->Draw(canvas.dc(), {3, 2, 60, 12}, c.state);
        EXPECT_EQ(c.colour, canvas.Rgb(3, 2)) << "state " << c.state;
        EXPECT_EQ(c.colour, canvas.Rgb(26, 9)) << "state " << c.state;
        EXPECT_EQ(kPaper, canvas.Rgb(27, 5)) << "one sub-image wide";
        EXPECT_EQ(kPaper, canvas.Rgb(5, 10)) << "the picture's height";
    }
}

// 9003: 20 x 6, columns 0-4 red, 5-14 green, 15-19 blue.
TEST_F(ImageSkinTest, PngMarginsKeepThePicturesHeight) {
    TestCanvas canvas(40, 12, kPaper);
    // The width is stretched from 20 to 40, with blue still at the right end, but the 6 rows are
    // not, so row 9 stays paper.
    Skin("fx_margins")->Draw(canvas.dc(), {0, 0, 40, 12}, 0);
    EXPECT_EQ(kRed, canvas.Rgb(2, 3));
    EXPECT_EQ(kGreen, canvas.Rgb(20, 3));
    EXPECT_EQ(kBlue, canvas.Rgb(37, 3));
    for (int x : {2, 20, 37}) EXPECT_EQ(kPaper, canvas.Rgb(x, 9)) << "column " << x << " below the picture";
}

// Unlike the png skin above, this one also stretches its height from 6 to 12, so row 9 is painted.
// The ends keep their 5 columns and the 10 green ones fill x 5 to 34, which puts the seams exactly
// at 5 and 35.
TEST_F(ImageSkinTest, FileSkinMarginsStretchToTheRectangle) {
    TestCanvas canvas(40, 12, kPaper);
    Skin("fx_file_margins")->Draw(canvas.dc(), {0, 0, 40, 12}, 0);
    EXPECT_EQ(kRed, canvas.Rgb(2, 9));
    EXPECT_EQ(kGreen, canvas.Rgb(20, 9));
    EXPECT_EQ(kBlue, canvas.Rgb(37, 9));
    EXPECT_EQ(kGreen, canvas.Rgb(5, 0));
    EXPECT_EQ(kBlue, canvas.Rgb(35, 0));
}

// 9002: 10 x 4, the red channel is 25 x the column.
TEST_F(ImageSkinTest, TheTiledMiddleRepeatsWholeTilesAndCutsTheLast) {
    TestCanvas canvas(24, 4, kPaper);
    Skin("fx_tile")->Draw(canvas.dc(), {0, 0, 20, 4}, 0);
    // Margins 3 and 3: tiles of source columns 3-6 at 3, 7 and 11, then 3-4 at 15.
    const int source[20] = {0, 1, 2, 3, 4, 5, 6, 3, 4, 5, 6, 3, 4, 5, 6, 3, 4, 7, 8, 9};
    // The middle is 20 - 3 - 3 = 14 columns wide: three tiles of 4 and 2 columns left over. The
    // right margin then starts at x 17 with source column 7, a red of 7 x 25 = 175.
    for (int x = 0; x < 20; ++x) EXPECT_EQ(uint32_t(source[x] * 25), canvas.Rgb(x, 2) >> 16) << "column " << x;
    EXPECT_EQ(kPaper, canvas.Rgb(20, 2));
}

// 9004: 4 x 2, left half red, right half blue.
TEST_F(ImageSkinTest, AFlippedSkinDrawsMirroredAndGivesThePictureBack) {
    TestCanvas canvas(6, 2, kPaper);
    CVxSkinBase* flip = Skin("fx_flip");
    flip->Draw(canvas.dc(), {0, 0, 4, 2}, 0);
    EXPECT_EQ(kBlue, canvas.Rgb(0, 0));
    EXPECT_EQ(kRed, canvas.Rgb(3, 1));
    CVxBitmap pool;
    // The pool gives out its picture by number, and the rotated skin below uses 9004 as well. A
    // picture left mirrored after a draw would come out wrong for the next user.
    ASSERT_TRUE(pool.CreateFromImage(VxPngPool::Instance().GetImage(9004)));
    EXPECT_EQ(0xFFFF0000u, pool.GetPixel(0, 0)) << "the pool's picture is unturned after the draw";
    TestCanvas part(6, 2, kPaper);
    const RECT whole = {0, 0, 4, 2};
    flip->DrawPart(part.dc(), &whole, &whole);
    EXPECT_EQ(kBlue, part.Rgb(0, 0)) << "a flipped skin mirrors its parts too";
    // Filled from the pool a second time, so the pixel checked is the one DrawPart left behind and
    // not the one read after Draw.
    ASSERT_TRUE(pool.CreateFromImage(VxPngPool::Instance().GetImage(9004)));
    EXPECT_EQ(0xFFFF0000u, pool.GetPixel(0, 0));
}

TEST_F(ImageSkinTest, ARotatedSkinDrawsTurnedAtItsTurnedSize) {
    TestCanvas canvas(6, 6, kPaper);
    // The 4 x 2 picture becomes 2 x 4, so rows 0 and 1 are red, rows 2 and 3 blue, and the last
    // two rows of the rectangle stay empty.
    Skin("fx_turn")->Draw(canvas.dc(), {0, 0, 2, 6}, 0);
    // Turned a quarter clockwise, 2 x 4: the red left half becomes the top half.
    EXPECT_EQ(kRed, canvas.Rgb(0, 0));
    EXPECT_EQ(kRed, canvas.Rgb(1, 1));
    EXPECT_EQ(kBlue, canvas.Rgb(0, 3));
    EXPECT_EQ(kBlue, canvas.Rgb(1, 2));
    EXPECT_EQ(kPaper, canvas.Rgb(0, 4)) << "4 high once turned";
    // A width of 4 is the unturned one; left turned, the picture would report 2.
    EXPECT_EQ(4u, VxPngPool::Instance().GetImage(9004)->GetWidth()) << "turned back after the draw";
}

TEST_F(ImageSkinTest, TilesAreWholeCopiesFromTheTopLeft) {
    TestCanvas canvas(160, 24, kPaper);
    const RECT area = {0, 0, 150, 20};
    // Tiling repeats the whole 72 x 8 picture, not one sub-image. In 150 x 20 there is room for 2
    // across and 2 down, 144 x 16, and the remaining strip of 6 columns and 4 rows stays paper.
    Skin("fx_sub")->DrawTiled(canvas.dc(), &area);
    EXPECT_EQ(kRed, canvas.Rgb(0, 0));
    EXPECT_EQ(kRed, canvas.Rgb(72, 8)) << "second column, second row";
    EXPECT_EQ(kBlue, canvas.Rgb(143, 15));
    EXPECT_EQ(kPaper, canvas.Rgb(145, 2)) << "no part copy at the right";
    EXPECT_EQ(kPaper, canvas.Rgb(10, 17)) << "no part copy at the bottom";
}

TEST_F(ImageSkinTest, PartsAreDrawnWhereAsked) {
    CVxSkinBase* margins = Skin("fx_margins");
    TestCanvas canvas(30, 6, kPaper);
    const RECT blueSource = {15, 0, 20, 6}, at = {0, 0, 5, 6};
    // The destination comes first and the source second. Source columns 15 to 19 are the blue end
    // of the picture.
    margins->DrawPart(canvas.dc(), &at, &blueSource);
    EXPECT_EQ(kBlue, canvas.Rgb(2, 3));
    const RECT redSource = {0, 0, 5, 6}, halfAt = {10, 0, 15, 6};
    // Over white, red keeps its 255, and green and blue fall to about 255 x 127 / 255 = 127, which
    // is 0x7F.
    margins->DrawPartAlpha(canvas.dc(), &halfAt, &redSource, 128);
    ExpectNear(0xFF7F7F, canvas.Rgb(12, 3), 2, "red at half alpha over white");
    // The corners are top left, top right and bottom left; the fourth, (25, 6), follows from them.
    // These three make an upright rectangle, so the part appears unslanted.
    const POINT corners[3] = {{20, 0}, {25, 0}, {20, 6}};
    margins->DrawParallelogram(canvas.dc(), corners, &blueSource);
    EXPECT_EQ(kBlue, canvas.Rgb(22, 3));
    Gdiplus::Graphics graphics(canvas.dc());
    const RECT greenSource = {6, 0, 14, 6}, lastAt = {26, 0, 30, 6};
    static_cast<CVxPngSkin*>(margins)->DrawPartToGraphics(&graphics, &lastAt, &greenSource);
    // GDI+ may hold drawing back in a batch. Without the flush the pixel could be read before the
    // part reaches the canvas.
    graphics.Flush();
    EXPECT_EQ(kGreen, canvas.Rgb(28, 3));
}

TEST_F(ImageSkinTest, FlippedAndRotatedDrawingTurnsThePicture) {
    CVxSkinBase* sub = Skin("fx_sub");
    TestCanvas canvas(72, 8, kPaper);
    // The whole 72-wide picture is mirrored, not each sub-image in its place, so blue moves to the
    // far left and red to the far right.
    sub->DrawFlipped(canvas.dc(), {0, 0, 72, 8});
    EXPECT_EQ(kBlue, canvas.Rgb(2, 4));
    EXPECT_EQ(kRed, canvas.Rgb(69, 4));
    TestCanvas turned(20, 6, kPaper);
    const RECT whole = {0, 0, 20, 6};
    // Half a turn keeps the size at 20 x 6, so the same rectangle serves as source and
    // destination, and the red and blue ends change places.
    static_cast<CVxPngSkin*>(Skin("fx_margins"))->DrawRotated(turned.dc(), &whole, &whole, 180);
    EXPECT_EQ(kBlue, turned.Rgb(2, 3));
    EXPECT_EQ(kRed, turned.Rgb(17, 3));
}

// 9005: 2 x 1, (200, 100, 50) opaque and a transparent pixel.
// Grey = (200 x 30 + 100 x 59 + 50 x 11) / 100 = 124.
TEST_F(ImageSkinTest, TheGreyCopyIsMadeForThePartAndSizeDrawn) {
    CVxSkinBase* grey = Skin("fx_gray");
    TestCanvas canvas(20, 2, kPaper);
    const RECT first = {0, 0, 1, 1};
    // Source column 0 is the opaque pixel, and its grey of 124 is 0x7C in each channel.
    grey->DrawPartGray(canvas.dc(), &first, &first);
    EXPECT_EQ(0x7C7C7Cu, canvas.Rgb(0, 0));
    // Another part: its own copy (the transparent pixel), not the first one's.
    const RECT transparentPart = {1, 0, 2, 1}, second = {5, 0, 6, 1};
    grey->DrawPartGray(canvas.dc(), &second, &transparentPart);
    EXPECT_EQ(kPaper, canvas.Rgb(5, 0));
    // Another size: the whole picture at its own size.
    const RECT whole = {0, 0, 2, 1}, third = {10, 0, 12, 1};
    // Two columns are drawn at x 10 and 11: the first grey, the second transparent. Column 12 lies
    // just outside.
    grey->DrawPartGray(canvas.dc(), &third, &whole);
    EXPECT_EQ(0x7C7C7Cu, canvas.Rgb(10, 0));
    EXPECT_EQ(kPaper, canvas.Rgb(11, 0));
    EXPECT_EQ(kPaper, canvas.Rgb(12, 0));
}

TEST_F(ImageSkinTest, FileSkinsDrawGreyPartsOfTheirWholeGreyCopy) {
    CVxSkinBase* grey = Skin("fx_gray_file");
    TestCanvas canvas(10, 2, kPaper);
    const RECT whole = {0, 0, 2, 1}, at = {3, 0, 5, 1};
    grey->DrawPartGray(canvas.dc(), &at, &whole);
    EXPECT_EQ(0x7C7C7Cu, canvas.Rgb(3, 0));
    EXPECT_EQ(kPaper, canvas.Rgb(4, 0));
}

TEST_F(ImageSkinTest, FileSkinsBlendAtTheirAlpha) {
    // GetAlpha is not reached through the base class here, so the cast is needed. It holds only
    // for names whose tag makes a CVxNormalSkin.
    CVxNormalSkin* half = static_cast<CVxNormalSkin*>(Skin("fx_half"));
    EXPECT_EQ(128, half->GetAlpha());
    TestCanvas canvas(20, 6, kPaper);
    half->Draw(canvas.dc(), {0, 0, 20, 6}, 0);
    ExpectNear(0xFF7F7F, canvas.Rgb(2, 3), 2, "red at 128");
    ExpectNear(0x7F7FFF, canvas.Rgb(17, 3), 2, "blue at 128");
}

// The skins are loaded twice from the same block, first without a configuration file and then with
// one, so the change from 255 to 128 can only come from the file.
TEST_F(ImageSkinTest, TheSkinConfigurationSetsTheAlphaOfAKey) {
    const CStringW program = testbed::FreshFolder(L"kit_elements_skincfg");
    VxSetProgramFolder(program + L"\\");
    VxSkinRegistry::Instance().LoadSkins(60000);
    EXPECT_EQ(255, static_cast<CVxNormalSkin*>(Skin("fx_ini_alpha"))->GetAlpha()) << "no configuration file";

    ASSERT_TRUE(CreateDirectoryW(program + L"\\data", NULL));
    ASSERT_TRUE(CreateDirectoryW(program + L"\\data\\skin", NULL));
    const char ini[] = "[alpha]\r\nfx_key=128\r\nother=9\r\n";
    // One byte less than the array, to keep the string's terminating zero out of the file.
    ASSERT_TRUE(testbed::WriteFileBytes(program + L"\\data\\skin\\skincfg.ini", ini, sizeof(ini) - 1));
    EXPECT_EQ(CString(program + L"\\data\\skin\\skincfg.ini"), SkinConfigPath());
    VxSkinRegistry::Instance().LoadSkins(60000);
    // Looked up again because loading replaces every skin; a pointer from before the second
    // LoadSkins must not be used.
    CVxNormalSkin* configured = static_cast<CVxNormalSkin*>(Skin("fx_ini_alpha"));
    EXPECT_EQ(128, configured->GetAlpha());
    EXPECT_EQ(255, static_cast<CVxNormalSkin*>(Skin("fx_file_margins"))->GetAlpha()) << "a skin without a key";
    TestCanvas canvas(20, 6, kPaper);
    configured->Draw(canvas.dc(), {0, 0, 20, 6}, 0);
    ExpectNear(0x7FFF7F, canvas.Rgb(10, 3), 2, "green at 128");

    // The program folder is a global setting that outlives the test. It is reset before the folder
    // is deleted, so later tests do not load from a path that is gone.
    VxSetProgramFolder(NULL);
    testbed::RemoveTree(program);
}

TEST_F(ImageSkinTest, AFileBesideTheProgramWinsOverTheResource) {
    const CStringW program = testbed::FreshFolder(L"kit_elements_beside");
    // Copied before LoadSkins, so the file is already there when the skin's picture is looked for.
    // Its size of 3 x 3 shows which source was used.
    ASSERT_TRUE(CopyFileW(ElementFixtures() + L"\\beside.png", program + L"\\beside.png", FALSE));
    VxSetProgramFolder(program + L"\\");
    VxSkinRegistry::Instance().LoadSkins(60000);
    const SIZE size = Skin("fx_beside")->GetSkinSize();
    EXPECT_EQ(3, size.cx);
    EXPECT_EQ(3, size.cy);
    VxSetProgramFolder(NULL);
    testbed::RemoveTree(program);
}

// 9010: a 16 x 8 JPEG, red left half, blue right half.
bool Reddish(uint32_t p) { return ((p >> 16) & 0xFF) > 0xC0 && (p & 0xFF) < 0x40; }
// JPEG is lossy, so these two accept a range of a channel where the PNG tests ask for exact
// colours.
bool Bluish(uint32_t p) { return (p & 0xFF) > 0xC0 && ((p >> 16) & 0xFF) < 0x40; }

TEST_F(ImageSkinTest, JpegSkinsDrawLeftMiddleAndRight) {
    TestCanvas canvas(40, 8, kPaper);
    // Source columns 4 to 11 are stretched over x 4 to 35, 4 pixels for each. So x 8 shows column
    // 5, still red, and x 31 shows column 10, already blue.
    Skin("fx_jpg")->Draw(canvas.dc(), {0, 0, 40, 8}, 0);
    EXPECT_TRUE(Reddish(canvas.Rgb(1, 4))) << std::hex << canvas.Rgb(1, 4);
    EXPECT_TRUE(Reddish(canvas.Rgb(8, 4))) << "the middle starts from column 4";
    EXPECT_TRUE(Bluish(canvas.Rgb(31, 4))) << "and ends at column 11";
    EXPECT_TRUE(Bluish(canvas.Rgb(38, 4)));
    TestCanvas sub(16, 8, kPaper);
    // State 1 picks the right half, which is 8 wide and drawn at x 0 to 7, so x 12 stays paper.
    Skin("fx_jpg_sub")->Draw(sub.dc(), {0, 0, 16, 8}, 1);
    EXPECT_TRUE(Bluish(sub.Rgb(4, 4)));
    EXPECT_EQ(kPaper, sub.Rgb(12, 4));
    TestCanvas grey(8, 8, kPaper);
    const RECT part = {0, 0, 8, 8};
    Skin("fx_jpg")->DrawPartGray(grey.dc(), &part, &part);
    const uint32_t g = grey.Rgb(4, 4);
    EXPECT_NEAR(int(g & 0xFF), int((g >> 16) & 0xFF), 2) << "grey: equal channels";
    // Pure red gives 255 x 0.3, about 76. The slack of 8 is for the loss in the JPEG.
    EXPECT_NEAR(76, int(g & 0xFF), 8) << "red weighs 0.3";
}

TEST_F(ImageSkinTest, FileJpegSkinsComeFromTheSkinPool) {
    TestCanvas canvas(16, 8, kPaper);
    Skin("fx_file_jpg")->Draw(canvas.dc(), {0, 0, 16, 8}, 0);
    // Both samples keep well away from the seam at x 8, where JPEG compression can mix the two
    // colours.
    EXPECT_TRUE(Reddish(canvas.Rgb(2, 4)));
    EXPECT_TRUE(Bluish(canvas.Rgb(13, 4)));
}

}  // namespace
