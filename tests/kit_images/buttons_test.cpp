// Buttons, check boxes and radio buttons: their faces by state, their
// clicks (a release inside the element counts, one outside does not) and
// their groups in the element registry.
#include "images_support.h"

#include "../kit_host/host_support.h"

#include <algorithm>
#include <initializer_list>

#include "vxwin/controls/vx_check_boxes.h"
#include "vxwin/controls/vx_dlg_btn_ex2.h"
#include "vxwin/controls/vx_image_btn_wnd.h"
#include "vxwin/controls/vx_skin_buttons.h"
#include "vxwin/controls/vx_text_elements.h"
#include "vxwin/vx_font_pool.h"
#include "vxwin/vx_window_registry.h"

namespace {

// Most canvases here start filled with this colour, so a pixel that is still white after painting
// was left untouched by the element.
const uint32_t kWhite = Rgb(255, 255, 255);
// Faces of ki_states by state index, and of the box skins.
const uint32_t kFace[] = {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255), Rgb(128, 128, 128)};
// The index is the state the tests expect: 0 at rest, 1 hovered, 2 pushed, 3 disabled. kFace uses
// the same order, so a wrong index shows up as a wrong colour.
const uint32_t kBox[] = {Rgb(200, 0, 0), Rgb(0, 200, 0), Rgb(0, 0, 200), Rgb(100, 100, 100)};
// Same state order as kBox, for a box whose checked bit is set. The colours differ from kBox at
// each index, so one pixel tells both the state and the checked bit.
const uint32_t kCheckedBox[] = {Rgb(200, 200, 0), Rgb(0, 200, 200), Rgb(200, 0, 200), Rgb(50, 50, 50)};

// Sends the button-up alone, with no press before it: the click is decided by where the release
// lands. The point is in the same coordinates as the element's rectangle, not relative to its
// corner.
void Release(CVxWindow& element, int x, int y) { element.SendElementMessage(WM_LBUTTONUP, 0, At(x, y)); }

// Paints on a fresh white canvas at each call, so nothing of an earlier state can show through.
// The point must lie inside width x height; the defaults cover the 60 x 20 elements placed at the
// origin.
uint32_t PaintedAt(CVxWindow& element, int x, int y, int width = 80, int height = 30) {
    TestCanvas canvas(width, height, 0xFFFFFFFF);
    Paint(element, canvas);
    return canvas.Rgb(x, y);
}

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class ButtonsTest : public ImageTablesTest {};

// -- check boxes -------------------------------------------------------------

TEST_F(ButtonsTest, CheckBoxIsCentredWhenSmallerThanTheElement) {
    // The left edge of the expected box is not compared below. In the 22 case the height is cut to
    // the element's 20 while the width keeps the full 22.
    struct Case {
        const char* xml;
        RECT box;
    } cases[] = {
        {"<check/>", {0, 3, 13, 16}},                      // (20 - 13) / 2 = 3
        {"<check checkbox_size=\"22\"/>", {0, 0, 22, 20}},  // spans the full height
        {"<check checkbox_size=\"20\"/>", {0, 0, 20, 20}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CVxCheckBox> box = Made<CVxCheckBox>(c.xml, 0, 0, 60, 20);
        const RECT r = box->BoxRect();
        EXPECT_EQ(c.box.top, r.top) << c.xml;
        EXPECT_EQ(c.box.bottom, r.bottom) << c.xml;
        EXPECT_EQ(c.box.right, r.right) << c.xml;
    }
    std::unique_ptr<CVxCheckBox> box = Made<CVxCheckBox>("<check/>", 0, 0, 60, 20);
    TestCanvas canvas(60, 20, 0xFFFFFFFF);
    Paint(*box, canvas);
    // The box covers rows 3 to 15, so row 9 shows its face, while rows 1 and 18 lie above and
    // below it and stay white.
    EXPECT_TRUE(Near(canvas.Rgb(6, 9), kBox[0]));
    EXPECT_TRUE(Near(canvas.Rgb(6, 1), kWhite));
    EXPECT_TRUE(Near(canvas.Rgb(6, 18), kWhite));
}

TEST_F(ButtonsTest, ReleaseInsideTogglesACheckBoxAndOutsideLeavesIt) {
    // The element covers x 10 to 69 and y 10 to 29. The releases below go right of it, inside,
    // left of it, and onto its last pixel (69, 29), so two of the four toggle it.
    std::unique_ptr<CVxCheckBox> box = Made<CVxCheckBox>("<check/>", 10, 10, 70, 30);
    EXPECT_FALSE(box->IsChecked());
    Release(*box, 100, 20);
    EXPECT_FALSE(box->IsChecked());
    Release(*box, 20, 20);
    EXPECT_TRUE(box->IsChecked());
    Release(*box, 5, 20);
    EXPECT_TRUE(box->IsChecked());
    Release(*box, 69, 29);
    EXPECT_FALSE(box->IsChecked());
}

TEST_F(ButtonsTest, CheckAttributePresetsTheCheckBoxAtLoad) {
    // No click is sent, so the checked bit must come from loading. The second element shows that
    // the value counts, not the mere presence of the attribute.
    std::unique_ptr<CVxCheckBox> preset = Made<CVxCheckBox>("<check check=\"1\"/>", 0, 0, 60, 20);
    EXPECT_TRUE(preset->IsChecked());
    std::unique_ptr<CVxCheckBox> plain = Made<CVxCheckBox>("<check check=\"0\"/>", 0, 0, 60, 20);
    EXPECT_FALSE(plain->IsChecked());
}

TEST_F(ButtonsTest, BoxFaceFollowsTheCheckedBitAndTheStateIndex) {
    std::unique_ptr<CVxCheckBox> box = Made<CVxCheckBox>("<check/>", 0, 0, 60, 20);
    EXPECT_TRUE(Near(PaintedAt(*box, 6, 9), kBox[0]));
    // The second argument removes nothing, so the bits pile up from step to step: pushed has to
    // win over the hover set here, and later disabled over both, while the checked bit stays set.
    box->ModifyState(VX_STATE_HOVER, 0);
    EXPECT_TRUE(Near(PaintedAt(*box, 6, 9), kBox[1]));
    box->ModifyState(VX_STATE_PUSHED | VX_STATE_CHECKED, 0);
    EXPECT_TRUE(Near(PaintedAt(*box, 6, 9), kCheckedBox[2]));
    box->ModifyState(VX_STATE_DISABLED, 0);
    EXPECT_TRUE(Near(PaintedAt(*box, 6, 9), kCheckedBox[3]));
}

TEST_F(ButtonsTest, BoxButtonsMeasureTheirTextPlusTheBox) {
    // A plain text element supplies the reference size, which keeps the expected sums independent
    // of the font in use.
    std::unique_ptr<CVxStatic> text = Made<CVxStatic>("<text>Hello</text>", 0, 0, 0, 0);
    const Measured plain = Measure(*text);
    // With an empty reference the sums below would come down to the box alone and say nothing
    // about the text.
    ASSERT_GT(plain.size.cx, 0);
    std::unique_ptr<CVxCheckBox> box = Made<CVxCheckBox>("<check>Hello</check>", 0, 0, 0, 0);
    const Measured checked = Measure(*box);
    // Box size 13 plus a gap of 4: a text 30 wide would give 47. The radio button below uses a gap
    // of 2 instead.
    EXPECT_EQ(plain.size.cx + 13 + 4, checked.size.cx);
    EXPECT_EQ(std::max(static_cast<int>(plain.size.cy), 13), static_cast<int>(checked.size.cy));
    std::unique_ptr<CVxRadioBox> radio =
        Made<CVxRadioBox>("<radio group=\"ki_measure\" radiobox_size=\"30\">Hello</radio>", 0, 0, 0, 0);
    const Measured radioSize = Measure(*radio);
    EXPECT_EQ(plain.size.cx + 30 + 2, radioSize.size.cx);
    // The height is the larger of text and box, and a box of 30 is expected to exceed the text.
    EXPECT_EQ(30, radioSize.size.cy);
}

// -- radio buttons -----------------------------------------------------------

TEST_F(ButtonsTest, RadioGroupKeepsOneCheckedMember) {
    // Declared before the radio buttons, so it is destroyed after them and their container
    // outlives them.
    RecordingHost host;
    std::unique_ptr<CVxRadioBox> first = Made<CVxRadioBox>("<radio group=\"ki_pair\"/>", 0, 0, 60, 20);
    std::unique_ptr<CVxRadioBox> second = Made<CVxRadioBox>("<radio group=\"ki_pair\"/>", 0, 30, 60, 50);
    first->SetContainer(host.window());
    second->SetContainer(host.window());

    // Points are container coordinates: (5, 5) falls in the first rectangle, and (5, 40) in the
    // second, which starts at y 30.
    Release(*first, 5, 5);
    EXPECT_TRUE(first->IsChecked());
    Release(*second, 5, 40);
    EXPECT_TRUE(second->IsChecked());
    EXPECT_FALSE(first->IsChecked());
    // The member unchecked by the group is redrawn.
    ASSERT_FALSE(host.notices().empty());
    // Compares the last notice, so the order matters: the redraw of the member that lost its check
    // must follow any notice for the clicked one.
    EXPECT_EQ(first->GetHandle(), host.notices().back().element);
    // A radio button is never unchecked by its own click.
    Release(*second, 5, 40);
    EXPECT_TRUE(second->IsChecked());
    // A release outside it is no click.
    Release(*first, 5, 40);
    // The point (5, 40) lies in the second button but was sent to the first, which must judge it
    // by its own rectangle.
    EXPECT_FALSE(first->IsChecked());
    EXPECT_TRUE(second->IsChecked());
}

TEST_F(ButtonsTest, RadioButtonsWithoutAGroupShareTheEmptyOne) {
    // The two are of different classes and have no container, so the missing group name is all
    // that ties them together. Unnamed radio buttons therefore uncheck each other wherever they
    // live.
    std::unique_ptr<CVxRadioBox> inOneDialog = Made<CVxRadioBox>("<radio/>", 0, 0, 60, 20);
    std::unique_ptr<CVxSelfDefineRadioBox> inAnother =
        Made<CVxSelfDefineRadioBox>("<customradio/>", 0, 0, 60, 20);
    Release(*inOneDialog, 5, 5);
    Release(*inAnother, 5, 5);
    EXPECT_TRUE(inAnother->IsChecked());
    EXPECT_FALSE(inOneDialog->IsChecked());
}

TEST_F(ButtonsTest, CheckAttributePresetsARadioButtonAsItsGroupsOnlyMember) {
    // Both ask to be checked. Each joins the group as it is loaded, so the later one takes the
    // check away from the earlier: load order decides.
    std::unique_ptr<CVxRadioBox> first = Made<CVxRadioBox>("<radio group=\"ki_preset\" check=\"1\"/>", 0, 0, 60, 20);
    std::unique_ptr<CVxRadioBox> second = Made<CVxRadioBox>("<radio group=\"ki_preset\" check=\"1\"/>", 0, 0, 60, 20);
    EXPECT_FALSE(first->IsChecked());
    EXPECT_TRUE(second->IsChecked());
}

TEST_F(ButtonsTest, RadioBoxIsCentredAndTheCustomOneIsNeverLifted) {
    std::unique_ptr<CVxRadioBox> radio = Made<CVxRadioBox>("<radio group=\"ki_geometry\"/>", 0, 0, 60, 20);
    std::unique_ptr<CVxSelfDefineRadioBox> custom =
        Made<CVxSelfDefineRadioBox>("<customradio group=\"ki_geometry\"/>", 0, 0, 60, 20);
    EXPECT_EQ(4, custom->BoxRect().top);  // (20 - 12) / 2
    // With YaHei as the default font the box sits one pixel lower, so the expected value depends
    // on the machine's font. The custom radio button above has no such shift.
    EXPECT_EQ(IsDefaultFontYaHei() ? 5 : 4, radio->BoxRect().top);
    std::unique_ptr<CVxRadioBox> large =
        Made<CVxRadioBox>("<radio group=\"ki_geometry\" radiobox_size=\"30\"/>", 0, 10, 60, 30);
    // The element is 20 high and starts at y 10: 10 + (20 - 30) / 2 = 5, or 6 with the font shift.
    // The offset goes negative instead of being held at 0 as for check boxes.
    EXPECT_EQ(IsDefaultFontYaHei() ? 6 : 5, large->BoxRect().top);  // centred even when larger
    EXPECT_TRUE(Near(PaintedAt(*custom, 5, 9), kBox[0]));
}

// A member leaves the group it joined at load, also after its group name
// was changed at run time; otherwise the group would still point to it
// after it is deleted.
TEST_F(ButtonsTest, RenamedGroupMemberLeavesTheGroupItJoined) {
    std::unique_ptr<CVxRadioBox> renamed = Made<CVxRadioBox>("<radio group=\"ki_alpha\"/>", 0, 0, 60, 20);
    std::unique_ptr<CVxRadioBox> stays = Made<CVxRadioBox>("<radio group=\"ki_alpha\"/>", 0, 0, 60, 20);
    // The click makes this member the checked item of ki_alpha, so the registry holds a pointer to
    // it when it is deleted below.
    Release(*renamed, 5, 5);
    EXPECT_TRUE(SUCCEEDED(renamed->SetAttribute("group", "ki_beta", FALSE)));
    // The membership keeps the name joined at load; leaving by the new attribute value would miss
    // the entry in ki_alpha.
    EXPECT_EQ(CStringA("ki_alpha"), renamed->GetMembership().GetGroup());
    renamed.reset();

    // Receives the item that was checked before. Anything but NULL here would be the pointer to
    // the deleted button.
    CVxWindow* previous = NULL;
    VxWindowRegistry::Instance().CheckGroupItem(stays.get(), "ki_alpha", &previous);
    EXPECT_TRUE(previous == NULL);
    CVxWindow* checked = NULL;
    ASSERT_TRUE(VxWindowRegistry::Instance().GetCheckedGroupItem("ki_alpha", &checked));
    EXPECT_EQ(stays.get(), checked);

    std::unique_ptr<CVxImageBtnWnd> button = Made<CVxImageBtnWnd>("<imgbtn group=\"ki_gamma\"/>", 0, 0, 20, 20);
    Release(*button, 5, 5);
    button->SetAttribute("group", "ki_delta", FALSE);
    EXPECT_EQ(CStringA("ki_gamma"), button->GetMembership().GetGroup());
    button.reset();
    // The deleted button was the one checked member, so the group must report none. The item
    // itself is not wanted, hence the NULL.
    EXPECT_FALSE(VxWindowRegistry::Instance().GetCheckedGroupItem("ki_gamma", NULL));
}

// -- image buttons -----------------------------------------------------------

TEST_F(ButtonsTest, GroupedImageButtonsAreTogglesOfWhichAtMostOneIsOn) {
    // Unlike a radio button, a checked member here can be turned off by its own click, so the
    // group may end up with none checked.
    std::unique_ptr<CVxImageBtnWnd> a = Made<CVxImageBtnWnd>("<imgbtn skin=\"ki_states\" group=\"ki_tabs\"/>", 0, 0, 20, 20);
    std::unique_ptr<CVxImageBtnWnd> b = Made<CVxImageBtnWnd>("<imgbtn skin=\"ki_states\" group=\"ki_tabs\"/>", 20, 0, 40, 20);
    Release(*a, 5, 5);
    EXPECT_TRUE(a->IsChecked());
    Release(*b, 25, 5);
    EXPECT_TRUE(b->IsChecked());
    EXPECT_FALSE(a->IsChecked());
    Release(*b, 25, 5);  // a checked one turns off, leaving none
    EXPECT_FALSE(b->IsChecked());
    EXPECT_FALSE(a->IsChecked());
    Release(*a, 25, 5);  // released over its neighbour: no click
    EXPECT_FALSE(a->IsChecked());

    // Without a group the button is a plain push button: the same click leaves no checked state
    // behind.
    std::unique_ptr<CVxImageBtnWnd> alone = Made<CVxImageBtnWnd>("<imgbtn skin=\"ki_states\"/>", 0, 0, 20, 20);
    Release(*alone, 5, 5);
    EXPECT_FALSE(alone->IsChecked());
}

TEST_F(ButtonsTest, ImageButtonFacesWhileTheGroupHasACheckedMember) {
    std::unique_ptr<CVxImageBtnWnd> a = Made<CVxImageBtnWnd>("<imgbtn skin=\"ki_states\" group=\"ki_faces\"/>", 0, 0, 20, 20);
    std::unique_ptr<CVxImageBtnWnd> b = Made<CVxImageBtnWnd>("<imgbtn skin=\"ki_states\" group=\"ki_faces\"/>", 0, 0, 20, 20);
    std::unique_ptr<CVxImageBtnWnd> c = Made<CVxImageBtnWnd>("<imgbtn skin=\"ki_states\" group=\"ki_faces\"/>", 0, 0, 20, 20);
    // No member checked: the plain state index, the disabled face included.
    c->ModifyState(VX_STATE_DISABLED, 0);
    EXPECT_TRUE(Near(PaintedAt(*c, 10, 10), kFace[3]));
    Release(*a, 5, 5);
    // A checked member shows the pushed face at rest, although its pushed bit was never set.
    EXPECT_TRUE(Near(PaintedAt(*a, 10, 10), kFace[2]));
    // The unchecked members keep following their own state: rest, then hover, then pushed.
    EXPECT_TRUE(Near(PaintedAt(*b, 10, 10), kFace[0]));
    b->ModifyState(VX_STATE_HOVER, 0);
    EXPECT_TRUE(Near(PaintedAt(*b, 10, 10), kFace[1]));
    b->ModifyState(VX_STATE_PUSHED, 0);
    EXPECT_TRUE(Near(PaintedAt(*b, 10, 10), kFace[2]));
    // A disabled member still looks disabled.
    EXPECT_TRUE(Near(PaintedAt(*c, 10, 10), kFace[3]));
    EXPECT_EQ(3u, c->FaceState());
}

TEST_F(ButtonsTest, ImageButtonCentresItsIconAndMasksItUnlessHovered) {
    const uint32_t icon = Rgb(250, 250, 250), mask = Rgb(1, 2, 3);
    std::unique_ptr<CVxImageBtnWnd> button =
        Made<CVxImageBtnWnd>("<imgbtn skin=\"ki_states\" ico=\"ki_icon\" ico_top=\"0\" mask=\"ki_mask\"/>", 0, 0, 20, 20);
    // At rest the mask covers the icon, so the centre pixel has the mask's colour. Hovering
    // removes it and uncovers the icon.
    EXPECT_TRUE(Near(PaintedAt(*button, 10, 10), mask));
    button->ModifyState(VX_STATE_HOVER, 0);
    TestCanvas canvas(20, 20, 0xFFFFFFFF);
    Paint(*button, canvas);
    // 8 x 8 at ((20 - 8) / 2, (20 - 8) / 2).
    EXPECT_TRUE(Near(canvas.Rgb(7, 7), icon));
    EXPECT_TRUE(Near(canvas.Rgb(12, 12), icon));
    // The icon covers 6 to 13 in both directions. These points lie left of it and below it, where
    // the hovered face shows.
    EXPECT_TRUE(Near(canvas.Rgb(4, 10), kFace[1]));
    EXPECT_TRUE(Near(canvas.Rgb(10, 15), kFace[1]));

    std::unique_ptr<CVxImageBtnWnd> high =
        Made<CVxImageBtnWnd>("<imgbtn ico=\"ki_icon\" ico_top=\"2\"/>", 0, 0, 20, 20);
    TestCanvas top(20, 20, 0xFFFFFFFF);
    Paint(*high, top);
    // An ico_top of 2 puts the icon in rows 2 to 9, while 0 means centred, as above. Centred rows
    // 6 to 13 would miss row 3 and cover row 12, so the two checks tell the placements apart.
    EXPECT_TRUE(Near(top.Rgb(10, 3), icon));
    EXPECT_TRUE(Near(top.Rgb(10, 12), kWhite));
}

TEST_F(ButtonsTest, ImageButtonCaptionIsDrawnBelowItsOffset) {
    std::unique_ptr<CVxImageBtnWnd> button =
        Made<CVxImageBtnWnd>("<imgbtn caption=\"ABC\" caption_top=\"20\" crtext=\"0000FF\"/>", 0, 0, 60, 40);
    TestCanvas canvas(60, 40, 0xFFFFFFFF);
    SetBkMode(canvas.dc(), TRANSPARENT);
    Paint(*button, canvas);
    // Stops at row 18, two rows short of the caption offset of 20, to leave some slack at the
    // upper edge of the text.
    EXPECT_EQ(0, canvas.CountDifferent(kWhite, 0, 0, 60, 18));
    EXPECT_GT(CountNear(canvas, Rgb(0, 0, 255), 0, 18, 60, 40), 0);
}

// -- skinned buttons ---------------------------------------------------------

TEST_F(ButtonsTest, EachTextPathOfTheSkinButtonLeavesItsTextColour) {
    {
        // The default face is one GDI+ may not find (Wine has no SimSun): the
        // text is then drawn with GDI rather than with a broken font.
        std::unique_ptr<CVxSkinBtnWnd> button =
            Made<CVxSkinBtnWnd>("<skinbtn class=\"ki_gdiplus\">HHHH</skinbtn>", 0, 0, 120, 50);
        TestCanvas canvas(120, 50, 0xFF000000);
        // In GDI's default opaque mode text also fills the cells behind its glyphs, and the count
        // of non-black pixels below would take that fill for text.
        SetBkMode(canvas.dc(), TRANSPARENT);
        Paint(*button, canvas);
        EXPECT_GT(canvas.CountDifferent(0, 0, 0, 120, 50), 0);
    }
    // A face GDI+ finds under Wine, large enough for solid strokes.
    VxFontPool::Instance().SetDefaultFont(L"WenQuanYi Micro Hei", -32);
    struct Case {
        const char* xml;
        uint32_t colour;
    } cases[] = {
        {"<skinbtn class=\"ki_gdiplus\">HHHH</skinbtn>", Rgb(255, 0, 0)},
        {"<skinbtn class=\"ki_shadow\">HHHH</skinbtn>", Rgb(0, 255, 0)},
        {"<skinbtn class=\"ki_plain\">HHHH</skinbtn>", Rgb(0, 0, 255)},
    };
    // Each style leads to another way of drawing the text and has its own colour, so the colour
    // found tells that the text was drawn with that style.
    for (const Case& c : cases) {
        std::unique_ptr<CVxSkinBtnWnd> button = Made<CVxSkinBtnWnd>(c.xml, 0, 0, 120, 50);
        TestCanvas canvas(120, 50, 0xFF000000);
        SetBkMode(canvas.dc(), TRANSPARENT);
        Paint(*button, canvas);
        EXPECT_GT(CountNear(canvas, c.colour, 0, 0, 120, 50), 20) << c.xml;
    }
    // The shadow path also leaves its shadow colour.
    std::unique_ptr<CVxSkinBtnWnd> shadowed = Made<CVxSkinBtnWnd>(cases[1].xml, 0, 0, 120, 50);
    TestCanvas canvas(120, 50, 0xFF000000);
    SetBkMode(canvas.dc(), TRANSPARENT);
    Paint(*shadowed, canvas);
    // The text of this case is green on black, so the blue pixels counted here cannot belong to
    // the text itself.
    EXPECT_GT(CountNear(canvas, Rgb(0, 0, 255), 0, 0, 120, 50, 40), 20);
}

TEST_F(ButtonsTest, SkinButtonUsesItsOwnSkinElseItsStyles) {
    std::unique_ptr<CVxSkinBtnWnd> fromStyle = Made<CVxSkinBtnWnd>("<skinbtn class=\"ki_skinned\"/>", 0, 0, 20, 20);
    EXPECT_TRUE(Near(PaintedAt(*fromStyle, 10, 10), kFace[0]));
    fromStyle->ModifyState(VX_STATE_HOVER, 0);
    EXPECT_TRUE(Near(PaintedAt(*fromStyle, 10, 10), kFace[1]));
    std::unique_ptr<CVxSkinBtnWnd> own =
        Made<CVxSkinBtnWnd>("<skinbtn class=\"ki_skinned\" skin=\"ki_quad\"/>", 0, 0, 40, 40);
    // Both a style skin and an own skin are given. Green at this point comes from ki_quad; the
    // style's skin would show the red face of the resting state.
    EXPECT_TRUE(Near(PaintedAt(*own, 30, 10, 40, 40), Rgb(0, 255, 0)));
    EXPECT_EQ(40, Measure(*own).size.cx);
    std::unique_ptr<CVxSkinBtnWnd> bare = Made<CVxSkinBtnWnd>("<skinbtn/>", 0, 0, 20, 20);
    // With neither skin there is nothing to measure, and the call says so rather than falling back
    // to the 20 x 20 rectangle.
    EXPECT_EQ(FALSE, Measure(*bare).result);
}

TEST_F(ButtonsTest, SizedButtonDrawsItsMiddleInsetFromBothSides) {
    std::unique_ptr<CVxImgbtnsized> button =
        Made<CVxImgbtnsized>("<imgbtnsized skin=\"ki_states\" skinmid=\"ki_mid\" left=\"5\"/>", 0, 0, 30, 20);
    TestCanvas canvas(30, 20, 0xFFFFFFFF);
    Paint(*button, canvas);
    // With an inset of 5 the middle runs from x 5 to 24, so x 2 shows the outer skin and x 10 the
    // middle. Row 15 lies below the middle, where the outer skin shows again.
    EXPECT_TRUE(Near(canvas.Rgb(2, 5), kFace[0]));
    EXPECT_TRUE(Near(canvas.Rgb(10, 5), Rgb(255, 128, 0)));
    EXPECT_TRUE(Near(canvas.Rgb(10, 15), kFace[0]));
    button->ModifyState(VX_STATE_HOVER | VX_STATE_DISABLED, 0);  // no disabled face
    EXPECT_TRUE(Near(PaintedAt(*button, 10, 5, 30, 20), Rgb(0, 128, 255)));
    EXPECT_TRUE(Near(PaintedAt(*button, 2, 5, 30, 20), kFace[1]));
    // The element is 30 wide but measures 20, so the width does not come from its rectangle.
    EXPECT_EQ(20, Measure(*button).size.cx);
}

TEST_F(ButtonsTest, SkinnedDialogButtonDrawsItsStyleSkinInItsState) {
    CVxDlgBtnEx2 button;
    ASSERT_TRUE(LoadFromXml(button, "<dlgbtnEx2 class=\"ki_skinned\"/>"));
    const RECT rect = {0, 0, 20, 20};
    // This button is built on the stack without the Made helper, so its rectangle has to be set by
    // hand before drawing.
    button.SetRect(&rect);
    TestCanvas canvas(20, 20, 0xFFFFFFFF);
    button.ModifyState(VX_STATE_PUSHED, 0);
    button.DrawBackground(canvas.dc());
    // GDI may batch drawing calls; without the flush the pixels read directly from the canvas
    // could still be the old ones.
    GdiFlush();
    EXPECT_TRUE(Near(canvas.Rgb(10, 10), kFace[2]));

    CVxDlgBtnEx2 plain;
    ASSERT_TRUE(LoadFromXml(plain, "<dlgbtnEx2 crbg=\"123456\"/>"));
    plain.SetRect(&rect);
    // Draws over the pushed face left on the same canvas, so the background colour must really
    // replace it. The digits are read as red, green, blue.
    plain.DrawBackground(canvas.dc());
    GdiFlush();
    EXPECT_TRUE(Near(canvas.Rgb(10, 10), Rgb(0x12, 0x34, 0x56)));
    EXPECT_EQ(plain.GetHandle(), plain.HitTest(5, 5, TRUE));
}

// In a real host, hovering and pressing a clickable element shows its new
// face at once: what the host shows after the state change is what a full
// repaint shows, and that differs from the face before. The plain text has
// no faces and is not redrawn.
TEST_F(ButtonsTest, TheHostRedrawsAClickableElementWhenItsStateChanges) {
    // Hover must come from the messages sent below; a real pointer resting over the window could
    // add its own.
    ParkTheMouse();
    const char* const layout =
        "<layer width=\"400\" height=\"60\" title=\"redraw\"><body crbg=\"FFFFFF\">"
        "<button id=\"1\" pos=\"10,10,30,30\" class=\"ki_skinned\"/>"
        "<imgbtn id=\"2\" pos=\"50,10,70,30\" skin=\"ki_states\"/>"
        "<imgbtnsized id=\"3\" pos=\"90,10,120,30\" skin=\"ki_states\" skinmid=\"ki_mid\" left=\"5\"/>"
        "<skinbtn id=\"4\" pos=\"140,10,160,30\" class=\"ki_skinned\"/>"
        "<check id=\"5\" pos=\"180,10,240,30\"/>"
        "<radio id=\"6\" pos=\"260,10,320,30\" group=\"ki_redraw\"/>"
        "</body></layer>";
    TestHost host(nullptr, layout);
    HWND window = host.Create(NULL);
    ASSERT_NE(window, nullptr);
    RECT client = {0, 0, 0, 0};
    GetClientRect(window, &client);
    TestCanvas before(client.right, client.bottom), shown(client.right, client.bottom),
        repainted(client.right, client.bottom);

    // Points are client coordinates. For imgbtnsized, x 92 lies in the 5 pixel inset from 90 to
    // 94, so the outer skin is sampled; for check and radio the point falls in the box at the left
    // end.
    struct Case {
        const char* what;
        int x, y;  // a point of the element's face
    } const cases[] = {
        {"button", 20, 20},       {"imgbtn", 60, 20},  {"imgbtnsized", 92, 15},
        {"skinbtn", 150, 20},     {"check", 186, 20},  {"radio", 266, 20},
    };
    for (const Case& c : cases) {
        // The press follows the hover without a reset, so its picture before is the hovered face
        // and the pushed face must differ from that, not from the resting one.
        for (UINT message : {WM_MOUSEMOVE, WM_LBUTTONDOWN}) {
            SCOPED_TRACE(testing::Message() << c.what << (message == WM_MOUSEMOVE ? " hovered" : " pressed"));
            PrintInto(window, before);
            SendMessageW(window, message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, At(c.x, c.y));
            // Must come before InvalidateAll: a full repaint first would hide an element that
            // failed to ask for its own redraw.
            PrintInto(window, shown);
            host.InvalidateAll();
            PrintInto(window, repainted);
            EXPECT_FALSE(Near(before.Rgb(c.x, c.y), repainted.Rgb(c.x, c.y), 8)) << "the face changes";
            // Compared exactly, without a tolerance, because both pictures come from painting the
            // same state.
            EXPECT_EQ(repainted.Rgb(c.x, c.y), shown.Rgb(c.x, c.y)) << "and is shown at once";
        }
        // Ends the press and moves to an empty corner of the 400 x 60 layout, so that the next
        // element starts without a hover or press left over. The release also toggles the check
        // box and the radio button, which are each visited once.
        SendMessageW(window, WM_LBUTTONUP, 0, At(c.x, c.y));
        SendMessageW(window, WM_MOUSEMOVE, 0, At(395, 55));
    }

    CVxStatic text;
    EXPECT_FALSE(text.NeedRedrawWhenStateChange());
    // The window is destroyed while its host object still exists, since the object goes away at
    // the end of the scope.
    DestroyWindow(window);
}

}  // namespace
