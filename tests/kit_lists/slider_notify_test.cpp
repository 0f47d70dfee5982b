// The slider tells its host about every change while it is dragged (code
// 11, which the host may veto) and about the end of the press (code 12).
#include <gtest/gtest.h>

#include "host_support.h"
#include "tombstone.h"
#include "vxwin/controls/vx_slider.h"

namespace {

class SliderNotifyTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadListTables();
        ASSERT_TRUE(LoadFromXml(slider, "<slider id=\"31\" pos=\"0,0,-0,-0\" skin=\"fx_thumb20\" sliderpos=\"0\"/>"));
        slider.SetContainer(host.window());
        Place(slider, 10, 10, 200, 12);  // the thumb travels 180 pixels
    }
    void Press(int x) { slider.SendElementMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 15)); }
    void Move(int x) { slider.SendElementMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, 15)); }
    // As the host ends a press: it takes the pushed bit away.
    void Release() { slider.ModifyState(0, VX_STATE_PUSHED); }

    TestHost host{640, 480, 4321};
    VxSlider slider;
};

TEST_F(SliderNotifyTest, ADragReportsEveryChangeAndTheRelease) {
    Press(15);   // on the thumb (10 to 30), 5 pixels into it
    Move(33);    // thumb left 28: position 10
    Move(33);    // no move: nothing
    Move(105);   // thumb left 100: position 50
    Release();
    const std::vector<Notice> changes = host.NoticesOf(NM_VX_SLIDER_CHANGING);
    ASSERT_EQ(2u, changes.size());
    EXPECT_EQ(0, changes[0].value.value1);
    EXPECT_EQ(10, changes[0].value.value2);
    EXPECT_EQ(10, changes[1].value.value1);
    EXPECT_EQ(50, changes[1].value.value2);
    EXPECT_EQ(31u, changes[0].value.id);
    EXPECT_EQ(host.window(), changes[0].from);
    EXPECT_EQ(4321u, changes[0].idFrom) << "the host's own control id";
    EXPECT_EQ(4321u, changes[0].wParam);

    const std::vector<Notice> released = host.NoticesOf(NM_VX_SLIDER_CHANGED);
    ASSERT_EQ(1u, released.size());
    EXPECT_EQ(50, released[0].value.value1);
    EXPECT_EQ(50, released[0].value.value2);
    EXPECT_EQ(50, slider.GetSliderPos());
    EXPECT_EQ(NM_VX_SLIDER_CHANGED, host.notices.back().code);
}

// Each way the slider calls its host, with a handler that deletes it: the
// slider is a sealed tombstone then, so any touch of it afterwards (its
// handled flag included) faults.
TEST_F(SliderNotifyTest, AHandlerThatDeletesTheSliderEndsItsMessage) {
    enum Gesture { kTrackPress, kDrag, kRelease };
    struct Case {
        const char* what;
        Gesture gesture;
        UINT code;
    } const cases[] = {
        {"a press on the track (code 11)", kTrackPress, NM_VX_SLIDER_CHANGING},
        {"a drag (code 11)", kDrag, NM_VX_SLIDER_CHANGING},
        {"the end of the press (code 12)", kRelease, NM_VX_SLIDER_CHANGED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VxSlider* doomed = new Tombstoned<VxSlider>;
        ASSERT_TRUE(LoadFromXml(*doomed, "<slider id=\"33\" pos=\"0,0,-0,-0\" skin=\"fx_thumb20\"/>"));
        doomed->SetContainer(host.window());
        Place(*doomed, 10, 40, 200, 12);
        host.Clear();
        size_t heard = 0;
        host.onNotify = [&](const Notice& notice, LPARAM) {
            if (notice.code != c.code || !doomed) return;
            delete doomed;
            doomed = NULL;
            heard = host.notices.size();
        };
        switch (c.gesture) {
        case kTrackPress:
            doomed->SendElementMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(110, 45));
            break;
        case kDrag:
            doomed->SendElementMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 45));  // on the thumb
            doomed->SendElementMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(105, 45));
            break;
        case kRelease:
            doomed->SendElementMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 45));
            doomed->ModifyState(0, VX_STATE_PUSHED);
            break;
        }
        host.onNotify = nullptr;
        EXPECT_TRUE(doomed == NULL) << "the handler ran";
        EXPECT_EQ(heard, host.notices.size()) << "nothing more is heard of the deleted slider";
        EXPECT_EQ(0, testbed::DisturbedTombstones());
        delete doomed;
    }
}

TEST_F(SliderNotifyTest, APressAtTheCurrentPositionSendsNoChange) {
    // A long track with the plain 10-pixel thumb: one position is 9.9 pixels.
    VxSlider wide;
    ASSERT_TRUE(LoadFromXml(wide, "<slider id=\"32\" pos=\"0,0,-0,-0\"/>"));
    wide.SetContainer(host.window());
    Place(wide, 10, 10, 1000, 12);
    wide.SendElementMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(21, 15));  // just right of the thumb
    EXPECT_EQ(16, wide.GetThumbRect().left) << "the thumb's centre comes to the point";
    EXPECT_EQ(0, wide.GetSliderPos());
    EXPECT_TRUE(host.NoticesOf(NM_VX_SLIDER_CHANGING).empty());
    wide.SendElementMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(500, 15));
    ASSERT_EQ(1u, host.NoticesOf(NM_VX_SLIDER_CHANGING).size());
    EXPECT_EQ(32u, host.NoticesOf(NM_VX_SLIDER_CHANGING)[0].value.id);
}

TEST_F(SliderNotifyTest, AVetoKeepsTheThumbAndTheReleaseIsStillReported) {
    host.onNotify = [](const Notice& notice, LPARAM record) {
        if (notice.code == NM_VX_SLIDER_CHANGING) reinterpret_cast<VxValueNotify*>(record)->veto = TRUE;
    };
    Press(110);  // a jump to the middle, vetoed
    EXPECT_EQ(10, slider.GetThumbRect().left);
    EXPECT_EQ(0, slider.GetSliderPos());
    Move(150);
    EXPECT_EQ(10, slider.GetThumbRect().left);
    Release();
    const std::vector<Notice> released = host.NoticesOf(NM_VX_SLIDER_CHANGED);
    ASSERT_EQ(1u, released.size());
    EXPECT_EQ(0, released[0].value.value1);
    EXPECT_EQ(2u, host.NoticesOf(NM_VX_SLIDER_CHANGING).size());
}

TEST_F(SliderNotifyTest, OnlyTheEndOfAPressReportsTheRelease) {
    slider.ModifyState(VX_STATE_HOVER, 0);
    slider.ModifyState(0, VX_STATE_HOVER);
    slider.ModifyState(0, VX_STATE_PUSHED | VX_STATE_HOVER);
    EXPECT_TRUE(host.NoticesOf(NM_VX_SLIDER_CHANGED).empty());
    slider.SendElementMessage(WM_LBUTTONUP, 0, MAKELPARAM(100, 15));
    EXPECT_TRUE(host.NoticesOf(NM_VX_SLIDER_CHANGED).empty()) << "the button's release itself does nothing";
}

TEST_F(SliderNotifyTest, TheThumbIsRedrawnAsTheHoverComesAndGoes) {
    Move(20);  // onto the thumb, not pressed
    ASSERT_FALSE(host.NoticesOf(NM_VX_INVALIDATE).empty());
    host.Clear();
    Move(21);  // still on it: nothing changes
    EXPECT_TRUE(host.NoticesOf(NM_VX_INVALIDATE).empty());
    slider.SendElementMessage(WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(host.NoticesOf(NM_VX_INVALIDATE).empty());
}

}  // namespace
