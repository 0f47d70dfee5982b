// The notifications an element sends its host window: the redraw request
// (code 1000) and the element mouse report (code 6), received by a window
// with a control id of its own, as a child host would have. A message-only
// window serves: it needs no display.
#include <gtest/gtest.h>

#include "../kit_elements/element_support.h"
#include "container_support.h"
#include "vxwin/vx_notify.h"

namespace {

// This differs from the element ids used below, so a notice shows whether it carries the host's id
// or the element's.
const int kHostId = 321;

class NotifyTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadContainerTables();
        // The host window is created with the fixture, before SetUp runs. A fatal failure here
        // keeps the test body from running without a window.
        ASSERT_TRUE(host.window() != NULL) << GetLastError();
        ASSERT_EQ(kHostId, GetDlgCtrlID(host.window()));
    }
    // Each test gets a new fixture and so a new host, whose list of notices starts empty.
    RecordingHost host{kHostId};
};

TEST_F(NotifyTest, ARedrawRequestCarriesTheElementAndTheRectangle) {
    PlainItem element;
    ASSERT_TRUE(LoadFromXml(element, "<testitem id=\"12\"/>"));
    const RECT rect = MakeRect(1, 2, 30, 40);
    element.SetRect(&rect);
    element.SetContainer(host.window());

    // The 77 is what the host returns for the message, passed back to the caller. A request that
    // is not sent gives 0 instead.
    EXPECT_EQ(77, element.NotifyInvalidate()) << "the host's answer";
    const RECT part = MakeRect(5, 6, 7, 8);
    // This form sends the rectangle it is given, while NotifyInvalidate sends the element's own.
    element.NotifyInvalidateRect(&part);
    ASSERT_EQ(2u, host.notices().size());
    const RecordingHost::Notice& whole = host.notices()[0];
    EXPECT_EQ(UINT(NM_VX_INVALIDATE), whole.header.code);
    // A redraw request has no sender window and carries the element's id. The mouse report below
    // is the other way round, with the host's window and control id in the header.
    EXPECT_TRUE(whole.header.hwndFrom == NULL);
    EXPECT_EQ(12u, whole.header.idFrom);
    EXPECT_EQ(12u, whole.wParam);
    EXPECT_EQ(element.GetHandle(), whole.element);
    EXPECT_TRUE(EqualRect(&rect, &whole.rect));
    EXPECT_TRUE(EqualRect(&part, &host.notices()[1].rect));
}

TEST_F(NotifyTest, AHiddenElementOrAGoneHostGetsNoRequest) {
    CVxDialog panel;
    PlainItem element;
    element.SetParentHandle(panel.GetHandle());
    element.SetContainer(host.window());
    element.SetVisible(FALSE);
    EXPECT_EQ(0, element.NotifyInvalidate());
    element.SetVisible(TRUE);
    // The element itself is visible again here, so the 0 must come from looking up the chain of
    // parents.
    panel.SetVisible(FALSE);
    EXPECT_EQ(0, element.NotifyInvalidate()) << "a hidden ancestor";
    panel.SetVisible(TRUE);
    EXPECT_EQ(77, element.NotifyInvalidate());
    host.Destroy();
    EXPECT_EQ(0, element.NotifyInvalidate()) << "the host window is gone";
    // Of the four requests only the one made while everything was visible arrived. The zeros were
    // therefore not answers from the host.
    EXPECT_EQ(1u, host.notices().size());
}

TEST_F(NotifyTest, MouseReportsFollowTheNotifyBits) {
    // The value is a set of bits: 1 asks for moves and 2 for leaves, so "3" gives one report of
    // each.
    const struct {
        const char* notify;
        size_t moves, leaves;
    } cases[] = {{"0", 0, 0}, {"1", 1, 0}, {"2", 0, 1}, {"3", 1, 1}};
    for (const auto& c : cases) {
        // The host outlives the cases, so notices from the previous case would spoil the count.
        host.ClearNotices();
        PlainItem element;
        CStringA xml;
        xml.Format("<testitem id=\"44\" notify=\"%s\"/>", c.notify);
        ASSERT_TRUE(LoadFromXml(element, xml));
        element.SetContainer(host.window());
        element.SendElementMessage(WM_MOUSEMOVE, 0, MAKELPARAM(3, 4));
        // The message counts as handled even with "0", where nothing is reported.
        EXPECT_TRUE(element.IsMessageHandled());
        element.SendElementMessage(WM_MOUSELEAVE, 0, 0);
        EXPECT_TRUE(element.IsMessageHandled());
        ASSERT_EQ(c.moves + c.leaves, host.notices().size()) << c.notify;
        for (const RecordingHost::Notice& notice : host.notices()) {
            EXPECT_EQ(UINT(NM_VX_ELEMENT_MOUSE), notice.header.code);
            EXPECT_EQ(host.window(), notice.header.hwndFrom);
            EXPECT_EQ(UINT_PTR(kHostId), notice.header.idFrom) << "the host's own control id";
            EXPECT_EQ(WPARAM(kHostId), notice.wParam);
            EXPECT_EQ(44u, notice.itemId);
            EXPECT_EQ("wnd", notice.tag);
        }
        if (c.moves) {
            // The move is sent first, so its report is at the front with event 3. The leave comes
            // last with event 4, and with a single report front and back are the same notice.
            EXPECT_EQ(3, host.notices().front().mouseEvent) << c.notify;
        }
        if (c.leaves) {
            EXPECT_EQ(4, host.notices().back().mouseEvent) << c.notify;
        }
    }
}

TEST_F(NotifyTest, AnAppendedChildAsksForTheWholePanel) {
    RecordingCreator creator;
    CVxDialog panel;
    // The creator is set before the child is appended, and it is declared before the panel so that
    // it outlives it.
    panel.SetControlCreator(&creator);
    ASSERT_TRUE(LoadFromXml(panel, "<body id=\"9\" pos=\"0,0,-0,-0\"/>"));
    panel.SetContainer(host.window());
    Place(panel, 0, 0, 150, 100);
    XmlFragment child("<testitem id=\"10\" notify=\"1\" pos=\"0,0,20,20\"/>");
    ASSERT_TRUE(panel.AppendChildFromXml(child.root()));
    // The container was already set when the panel was placed, so a count of one shows that
    // placing sent nothing and the append sent a single request.
    ASSERT_EQ(1u, host.notices().size());
    EXPECT_EQ(panel.GetHandle(), host.notices()[0].element);
    EXPECT_TRUE(RectIs(host.notices()[0].rect, 0, 0, 150, 100));

    // The child reports to the panel's host; the panel relays moves to it.
    panel.SendElementMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    ASSERT_EQ(2u, host.notices().size());
    EXPECT_EQ(10u, host.notices()[1].itemId);
}

}  // namespace
