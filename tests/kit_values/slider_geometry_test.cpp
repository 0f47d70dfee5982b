// Where the slider's thumb sits for a position, how the position is read,
// and where a press on the track moves the thumb (without a host window:
// the notifications are in the window tests).
#include <gtest/gtest.h>

#include "values_support.h"
#include "vxwin/controls/vx_slider.h"

namespace {

const uint32_t kThumb = 0x0AC80A;  // the fx_thumb20 picture
const uint32_t kTrack = 0xC8C800;  // the fx_track picture

class SliderGeometryTest : public ::testing::Test {
protected:
    void SetUp() override { LoadValueTables(); }
};

TEST_F(SliderGeometryTest, TheThumbSitsAtItsShareOfTheTravel) {
    struct Case {
        const char* attributes;
        int thumbLeft;  // from the slider's left edge
        int position;
    } cases[] = {
        {"skin=\"fx_thumb20\" sliderpos=\"50\"", 90, 50},
        {"skin=\"fx_thumb20\" sliderpos=\"0\"", 0, 0},
        {"skin=\"fx_thumb20\" sliderpos=\"100\"", 180, 100},
        {"skin=\"fx_thumb20\" sliderpos=\"150\"", 180, 100},
        {"skin=\"fx_thumb20\" sliderpos=\"-5\"", 0, 0},
        {"sliderpos=\"50\"", 95, 50},  // without a thumb skin the thumb is 10 wide
    };
    for (const auto& c : cases) {
        VxSlider slider;
        CStringA xml;
        xml.Format("<slider pos=\"0,0,-0,-0\" %s/>", c.attributes);
        ASSERT_TRUE(LoadFromXml(slider, xml));
        Place(slider, 30, 0, 200, 12);
        EXPECT_EQ(30 + c.thumbLeft, slider.GetThumbRect().left) << c.attributes;
        EXPECT_EQ(c.position, slider.GetSliderPos()) << c.attributes;
        EXPECT_EQ(0, slider.GetThumbRect().top);
        EXPECT_EQ(12, slider.GetThumbRect().bottom);
    }
}

TEST_F(SliderGeometryTest, ThePainterDrawsTheTrackInsideItsMarginsAndTheThumbOverIt) {
    VxSlider slider;
    ASSERT_TRUE(LoadFromXml(slider, "<slider pos=\"0,0,-0,-0\" skin=\"fx_thumb20\" skinbg=\"fx_track\" "
                                    "bgleftmargin=\"5\" bgrightmargin=\"7\" bgtopmargin=\"2\" bgbottommargin=\"3\" "
                                    "sliderpos=\"50\"/>"));
    Place(slider, 0, 0, 200, 12);
    TestCanvas canvas(220, 12, 0xFFFFFF);
    Paint(slider, canvas.dc());
    EXPECT_EQ(0xFFFFFFu, canvas.Rgb(4, 6));
    EXPECT_EQ(kTrack, canvas.Rgb(5, 6));
    EXPECT_EQ(kTrack, canvas.Rgb(192, 6));
    EXPECT_EQ(0xFFFFFFu, canvas.Rgb(193, 6));
    EXPECT_EQ(0xFFFFFFu, canvas.Rgb(50, 1));
    EXPECT_EQ(kTrack, canvas.Rgb(50, 2));
    EXPECT_EQ(kThumb, canvas.Rgb(90, 6));
    EXPECT_EQ(kThumb, canvas.Rgb(109, 6));
    EXPECT_EQ(kTrack, canvas.Rgb(110, 6));
}

TEST_F(SliderGeometryTest, APressOnTheTrackBringsTheThumbsCentreToThePoint) {
    VxSlider slider;
    ASSERT_TRUE(LoadFromXml(slider, "<slider pos=\"0,0,-0,-0\" skin=\"fx_thumb20\"/>"));
    Place(slider, 0, 0, 200, 12);
    slider.SendElementMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 6));
    EXPECT_EQ(90, slider.GetThumbRect().left);
    EXPECT_EQ(50, slider.GetSliderPos());
    EXPECT_TRUE(slider.IsDragging());

    // The drag goes on from where the thumb lies under the pointer.
    slider.SendElementMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(118, 6));
    EXPECT_EQ(108, slider.GetThumbRect().left);
    EXPECT_EQ(60, slider.GetSliderPos());
    // Far past the end the thumb stops at the end.
    slider.SendElementMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(900, 6));
    EXPECT_EQ(180, slider.GetThumbRect().left);
    EXPECT_EQ(100, slider.GetSliderPos());
    slider.ModifyState(0, VX_STATE_PUSHED);
    EXPECT_FALSE(slider.IsDragging());

    // A press near the left edge keeps the whole thumb on the track.
    slider.SendElementMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 6));
    EXPECT_EQ(0, slider.GetThumbRect().left);
    EXPECT_EQ(0, slider.GetSliderPos());
}

}  // namespace
