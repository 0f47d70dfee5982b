// Styles: the attribute table, the defaults and the first-definition rule.
#include <gtest/gtest.h>

#include "element_support.h"
#include "vxwin/vx_font_pool.h"

namespace {

class StyleTest : public ::testing::Test {
protected:
    // Runs before each test, because the style registry is one shared instance and
    // ABrokenBlockAddsNothing replaces its whole content.
    void SetUp() override { LoadKitTables(); }
    static VxStyle* Style(const char* name) { return VxStyleRegistry::Instance().GetStyle(name); }
};

TEST_F(StyleTest, UnknownAndEmptyNamesGetTheDefaultStyle) {
    // Styles are compared by address in this suite: a failed lookup gives back the very object
    // that the empty name gives, so "not found" is tested as equality with it, not as NULL.
    VxStyle* fallback = Style("");
    ASSERT_TRUE(fallback != NULL);
    EXPECT_EQ(fallback, Style("no_such_style"));
    EXPECT_EQ(fallback, Style(NULL));
    EXPECT_EQ(0xCCCCCCu, fallback->GetDisabledTextColor());
    EXPECT_EQ(0x28u, fallback->GetTextMode());
    EXPECT_EQ(20, fallback->GetLineSpacing());
    EXPECT_EQ(254, fallback->GetTextAlpha());
    EXPECT_EQ(255, fallback->GetBackgroundAlpha());
    // The number that the "arrow" value sets in CursorsAreHandOrArrow.
    EXPECT_EQ(32512u, fallback->GetCursor());
    EXPECT_EQ(CLR_INVALID, fallback->GetTextColor()) << "the folder's \"\" class does not replace it";
    EXPECT_EQ(CLR_INVALID, fallback->GetBackgroundColor());
    EXPECT_EQ(0x010101u, fallback->GetShadowColor());
    EXPECT_TRUE(fallback->GetFont() == NULL);
    EXPECT_TRUE(fallback->GetSkinName().IsEmpty());
}

TEST_F(StyleTest, TheProgramsStylesLoadAndWinOverTheFolder) {
    VxStyle* head = Style("msgboxhead");
    EXPECT_EQ(RGB(0, 0, 0), head->GetTextColor()) << "the built-in one, not the folder's red";
    // RGB puts red in the lowest byte, so the COLORREF here is 0x00EDBE8E although the channels
    // are listed as 8E, BE, ED.
    EXPECT_EQ(RGB(0x8E, 0xBE, 0xED), head->GetBackgroundColor());
    EXPECT_EQ(VxFontPool::Instance().GetFont(0), head->GetFont());
    VxStyle* reinstall = Style("btn_reinstall");
    EXPECT_EQ(0x40025u, reinstall->GetTextMode());
    EXPECT_EQ(32649u, reinstall->GetCursor());
    EXPECT_EQ(VxFontPool::Instance().GetFont(0x0600), reinstall->GetFont());
    // Differing from the fallback is enough to show that the name was found.
    EXPECT_NE(Style(""), Style("helpbtn"));
}

TEST_F(StyleTest, AttributesApplyInDocumentOrder) {
    EXPECT_EQ(5, Style("fx_margins")->GetHorizontalMargin());
    EXPECT_EQ(3, Style("fx_margins")->GetVerticalMargin());
    // DT_MODIFYSTRING (0x10000) lets DrawText write into the string it is given. The expected 0x24
    // has that bit clear and the other bits of the mode kept.
    EXPECT_EQ(0x24u, Style("fx_textmode")->GetTextMode()) << "DT_MODIFYSTRING is dropped";
    EXPECT_EQ(RGB(0x11, 0x22, 0x33), Style("fx_dup")->GetTextColor()) << "the first definition wins";
    EXPECT_EQ(Style(""), Style("fx_other")) << "only \"class\" elements define styles";
}

TEST_F(StyleTest, EveryAttributeReachesItsMember) {
    VxStyle* all = Style("fx_all");
    EXPECT_EQ(CStringA("fx_all"), all->GetName());
    // The five colours count up from 1 to 15, so a value stored in the wrong member or with its
    // channels swapped fails here.
    EXPECT_EQ(RGB(1, 2, 3), all->GetBackgroundColor());
    EXPECT_EQ(RGB(4, 5, 6), all->GetHoverBackgroundColor());
    EXPECT_EQ(RGB(7, 8, 9), all->GetTextColor());
    EXPECT_EQ(RGB(10, 11, 12), all->GetHoverTextColor());
    EXPECT_EQ(RGB(13, 14, 15), all->GetDisabledTextColor());
    EXPECT_EQ(VxFontPool::Instance().GetFont(0x0600), all->GetFont());
    EXPECT_EQ(VxFontPool::Instance().GetFont(0x0004), all->GetHoverFont());
    EXPECT_EQ(2, all->GetSpacing());
    // 18 differs from the default of 20, so the check passes only if the attribute was read. The
    // same goes for the alphas below: 255 and 128 against the defaults 254 and 255.
    EXPECT_EQ(18, all->GetLineSpacing());
    EXPECT_EQ(1, all->GetShadow());
    EXPECT_EQ(1, all->GetGdiplus());
    EXPECT_EQ(1, all->GetGdiplusBackground());
    EXPECT_EQ(4, all->GetTextRenderingHint());
    EXPECT_EQ(255, all->GetTextAlpha());
    EXPECT_EQ(128, all->GetBackgroundAlpha());
    EXPECT_EQ(1, all->GetGdiplusMeasure());
    EXPECT_EQ(RGB(0x10, 0x20, 0x30), all->GetShadowColor());
    EXPECT_EQ(1, all->GetYaHeiCorrectionDisabled());
    EXPECT_EQ(0x25u, all->GetTextModeEx());
    EXPECT_EQ(CStringA("fx_button"), all->GetSkinName());
}

TEST_F(StyleTest, CursorsAreHandOrArrow) {
    // A style made by hand, outside the registry, so that the result of each SetAttribute call can
    // be seen.
    VxStyle style;
    EXPECT_EQ(S_OK, style.SetAttribute("cursor", "hand", FALSE));
    EXPECT_EQ(32649u, style.GetCursor());
    // Values are matched with their case: "hand" is known, "Hand" is not.
    EXPECT_EQ(E_FAIL, style.SetAttribute("cursor", "Hand", FALSE));
    EXPECT_EQ(E_FAIL, style.SetAttribute("cursor", "ibeam", FALSE));
    EXPECT_EQ(32649u, style.GetCursor()) << "an unknown cursor changes nothing";
    EXPECT_EQ(S_OK, style.SetAttribute("cursor", "arrow", FALSE));
    EXPECT_EQ(32512u, style.GetCursor());
    // An unknown attribute name gives the same E_FAIL as an unknown value of a known name.
    EXPECT_EQ(E_FAIL, style.SetAttribute("colour", "FFFFFF", FALSE));
    EXPECT_STREQ("style", style.GetTagName());
}

TEST_F(StyleTest, AnElementFindsItsStyleByClass) {
    TestElement element;
    ASSERT_TRUE(LoadFromXml(element, "<testelem class=\"underlineText\"/>"));
    EXPECT_EQ(Style("underlineText"), element.GetStyle());
    // The hover colour shows that the class led to the loaded style and not to the fallback, which
    // an element without a class gets.
    EXPECT_EQ(RGB(0x42, 0x8a, 0x3b), element.GetStyle()->GetHoverTextColor());
    TestElement plain;
    EXPECT_EQ(Style(""), plain.GetStyle());
}

TEST_F(StyleTest, ABrokenBlockAddsNothing) {
    // The load reports success although the block yields no style. It also drops what was loaded
    // before, so the styles are looked up afresh afterwards and no earlier pointer is used.
    EXPECT_TRUE(VxStyleRegistry::Instance().LoadStyles(61003));
    EXPECT_EQ(Style(""), Style("fx_broken"));
    EXPECT_EQ(Style(""), Style("msgboxhead")) << "loading replaced every style";
}

}  // namespace
