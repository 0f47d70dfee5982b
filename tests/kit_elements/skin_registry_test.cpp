// Loading the skins: the program's own "skins" resource with the fixture
// folder's block after it, the factories and the first-definition rule.
#include <gtest/gtest.h>

#include <cstring>

#include "element_support.h"
#include "vxwin/vx_image_skin.h"

namespace {

// Some tests load other blocks and so empty the registry of the usual skins. Loading the tables
// again before each test keeps that from reaching the next one. Skin may return NULL here, and
// several tests expect it to.
class SkinRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { LoadKitTables(); }
    static CVxSkinBase* Skin(const char* name) { return VxSkinRegistry::Instance().GetSkin(name); }
};

TEST_F(SkinRegistryTest, TheProgramsSkinsLoadWithTheirPictures) {
    CVxSkinBase* close = Skin("close");
    ASSERT_TRUE(close != NULL);
    EXPECT_STREQ("png", close->GetTagName());
    // The size reported is that of one sub-image, 72 / 3 = 24, not that of the whole picture.
    const SIZE size = close->GetSkinSize();
    EXPECT_EQ(24, size.cx) << "the built-in close (72 x 24 in three) wins over the folder's";
    EXPECT_EQ(24, size.cy);
    EXPECT_FALSE(close->IsStateIndependent());
    const SIZE header = Skin("title_bg")->GetSkinSize();
    EXPECT_EQ(650, header.cx);
    EXPECT_EQ(120, header.cy);
    ASSERT_TRUE(Skin("unusedbtn") != NULL);
    EXPECT_STREQ("button", Skin("unusedbtn")->GetTagName());
    for (const char* name : {"min", "help", "tab_radure", "startbtn", "msgbox_ok", "download_progress",
                             "check_btn", "default_soft_img"}) {
        ASSERT_TRUE(Skin(name) != NULL) << name;
        // A skin whose picture was not found still exists but reports a width of 0, so this shows
        // that the picture was loaded too.
        EXPECT_GT(Skin(name)->GetSkinSize().cx, 0) << name;
    }
}

TEST_F(SkinRegistryTest, TheCloseButtonShowsItsHoverFaceBySubImage) {
    CVxSkinBase* close = Skin("close");
    // A dark ground lets both the white cross and the red hover face stand out.
    const uint32_t dark = 0x00202830;
    TestCanvas normal(24, 24, dark), hover(24, 24, dark), wrapped(24, 24, dark);
    const RECT rect = {0, 0, 24, 24};
    close->Draw(normal.dc(), rect, 0);
    close->Draw(hover.dc(), rect, VX_STATE_HOVER);
    close->Draw(wrapped.dc(), rect, 4);  // 4 mod 3 sub-images
    EXPECT_EQ(dark, normal.Rgb(3, 12)) << "the normal face is the cross alone";
    const uint32_t red = hover.Rgb(3, 12);
    // The ground's red, 0x20, is below its green, 0x28, so the check fails if the hover face was
    // not painted at this pixel.
    EXPECT_GT(int((red >> 16) & 0xFF), int((red >> 8) & 0xFF) + 60) << std::hex << red;
    EXPECT_TRUE(hover.SameAs(wrapped));
    EXPECT_GT(normal.CountDifferent(dark, 0, 0, 24, 24), 10) << "the white cross";
}

// A missing picture must not turn into a NULL skin. The size is 0 and each kind of drawing leaves
// the canvas as it was, so callers need no special case for it.
TEST_F(SkinRegistryTest, APictureNoSourceHasStillGivesASkinThatDrawsNothing) {
    CVxSkinBase* title = Skin("title");  // picture 20 is not among the resources
    ASSERT_TRUE(title != NULL);
    EXPECT_EQ(0, title->GetSkinSize().cx);
    TestCanvas canvas(20, 20, 0x00FFFFFF);
    const RECT rect = {0, 0, 20, 20};
    title->Draw(canvas.dc(), rect, 0);
    title->DrawPart(canvas.dc(), &rect, &rect);
    title->DrawTiled(canvas.dc(), &rect);
    title->DrawPartGray(canvas.dc(), &rect, &rect);
    EXPECT_EQ(0, canvas.CountDifferent(0x00FFFFFF, 0, 0, 20, 20));
    ASSERT_TRUE(Skin("fx_missing_bmp") != NULL);
    // State -1 asks an image list for its whole picture, so the missing bitmap is really called
    // for and not skipped for lack of sub-images.
    Skin("fx_missing_bmp")->Draw(canvas.dc(), rect, (DWORD)-1);
    EXPECT_EQ(0, canvas.CountDifferent(0x00FFFFFF, 0, 0, 20, 20));
}

TEST_F(SkinRegistryTest, TheFirstDefinitionOfANameWins) {
    ASSERT_TRUE(Skin("fx_dupe") != NULL);
    // The size tells which of the two definitions was kept, since the skin itself does not say
    // where it came from.
    EXPECT_EQ(24, Skin("fx_dupe")->GetSkinSize().cx) << "the 72-wide picture in sub-images of 24";
}

TEST_F(SkinRegistryTest, UnknownTagsAndNamesGiveNoSkin) {
    EXPECT_TRUE(Skin("fx_unknown") == NULL);
    EXPECT_TRUE(Skin("no_such_skin") == NULL);
    // No name at all is answered like an unknown name, so callers may pass an absent attribute
    // straight on.
    EXPECT_TRUE(Skin(NULL) == NULL);
    EXPECT_TRUE(Skin("") == NULL) << "a definition without a name is skipped";
}

// The return value tells whether the block was found, not whether it added a skin: a wrong root
// and broken text both give TRUE, and only 61999 gives FALSE. The old skins are gone either way
// once a block was found.
TEST_F(SkinRegistryTest, BlocksWithAnotherRootOrBrokenTextAddNothing) {
    EXPECT_TRUE(VxSkinRegistry::Instance().LoadSkins(61000));
    EXPECT_TRUE(Skin("fx_wrong_root") == NULL);
    EXPECT_TRUE(Skin("close") == NULL) << "loading replaced every skin";
    EXPECT_TRUE(VxSkinRegistry::Instance().LoadSkins(61001));
    EXPECT_TRUE(Skin("fx_broken") == NULL);
    EXPECT_FALSE(VxSkinRegistry::Instance().LoadSkins(61999));
}

TEST_F(SkinRegistryTest, EachTagMakesItsOwnClass) {
    for (const char* tag : {"imglst", "imgframe", "button", "imghorzex", "gradation", "png", "jpg", "skinpng",
                            "skinjpg"}) {
        CVxSkinBase* skin = VxSkinRegistry::CreateSkin(tag);
        ASSERT_TRUE(skin != NULL) << tag;
        EXPECT_STREQ(tag, skin->GetTagName());
        EXPECT_TRUE(skin->IsClass(tag));
        // CreateSkin only makes the object. It has no picture or attributes yet, and the registry
        // does not keep it, so the caller must delete it.
        EXPECT_FALSE(skin->IsLoaded());
        delete skin;
    }
    // Tags are compared with their case, so "PNG" is unknown although "png" is not.
    for (const char* tag : {"PNG", "img", "", "style"}) EXPECT_TRUE(VxSkinRegistry::CreateSkin(tag) == NULL) << tag;
    EXPECT_TRUE(VxSkinRegistry::CreateSkin(NULL) == NULL);
}

// The natural size and state dependence expected of one skin. A 0 means that the skin has no size
// of its own in that direction.
struct SkinShape {
    const char* name;
    LONG cx, cy;
    BOOL stateIndependent;
};

// With sub-images the width is that of one of them, 30 / 3 = 10 for fx_imglst, unless a fixed size
// such as 40 x 12 replaces it. Frames, buttons and gradations fill their rectangle and report 0 x
// 0. The horizontal skin reports only its height, because its width stretches.
TEST_F(SkinRegistryTest, SizesAndStateDependenceByType) {
    const SkinShape shapes[] = {
        {"fx_sub", 24, 8, FALSE},       {"fx_margins", 20, 6, TRUE},      {"fx_file_margins", 20, 6, TRUE},
        {"fx_jpg", 16, 8, TRUE},        {"fx_jpg_sub", 8, 8, FALSE},      {"fx_file_jpg", 16, 8, TRUE},
        {"fx_imglst", 10, 6, FALSE},    {"fx_imglst_whole", 30, 6, TRUE}, {"fx_imglst_stretch", 40, 12, FALSE},
        {"fx_frame", 0, 0, TRUE},       {"fx_frame_sub", 0, 0, FALSE},    {"fx_horz", 0, 6, FALSE},
        {"fx_button", 0, 0, FALSE},     {"fx_grad", 0, 0, TRUE},          {"fx_missing", 0, 0, TRUE},
    };
    for (const SkinShape& shape : shapes) {
        CVxSkinBase* skin = Skin(shape.name);
        ASSERT_TRUE(skin != NULL) << shape.name;
        const SIZE size = skin->GetSkinSize();
        EXPECT_EQ(shape.cx, size.cx) << shape.name;
        EXPECT_EQ(shape.cy, size.cy) << shape.name;
        EXPECT_EQ(shape.stateIndependent, skin->IsStateIndependent()) << shape.name;
    }
}

TEST_F(SkinRegistryTest, UnknownAttributeValuesKeepTheDefaults) {
    CVxSkinBase* skin = VxSkinRegistry::CreateSkin("imglst");
    // E_FAIL covers both an unknown value, as here with a capital M, and an unknown attribute
    // name, as in the next line.
    EXPECT_EQ(E_FAIL, skin->SetAttribute("mode", "Mask", TRUE));
    EXPECT_EQ(E_FAIL, skin->SetAttribute("middle_title", "1", TRUE));
    EXPECT_EQ(S_OK, skin->SetAttribute("mode", "alpha", TRUE));
    EXPECT_EQ(VX_IMAGE_ALPHA, static_cast<CVxImageSkin*>(skin)->GetDrawMode());
    // Each skin is deleted before the pointer is used for the next one, because nothing else owns
    // it.
    delete skin;
    skin = VxSkinRegistry::CreateSkin("imgframe");
    EXPECT_EQ(E_FAIL, skin->SetAttribute("part", "everything", TRUE));
    // The frame skin passes on what it does not know itself to the picture it holds, so S_OK can
    // come from either of them.
    EXPECT_EQ(S_OK, skin->SetAttribute("subwidth", "5", TRUE)) << "taken by the inner picture";
    delete skin;
    skin = VxSkinRegistry::CreateSkin("png");
    EXPECT_EQ(E_FAIL, skin->SetAttribute("middle_title", "1", TRUE)) << "the misspelt name is unknown";
    EXPECT_EQ(S_OK, skin->SetAttribute("middle_tile", "1", TRUE));
    delete skin;
}

}  // namespace
