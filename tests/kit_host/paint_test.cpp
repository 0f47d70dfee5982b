// Painting into the memory bitmap: only what was invalidated is drawn, once
// per paint; WM_PRINT hands out the current image; item operations ask for
// the right redraws. Pixels are read through WM_PRINT into a memory DC.
#include <gtest/gtest.h>

#include <memory>

#include "host_support.h"
#include "vxwin/vx_gdiplus.h"

namespace {

// Checks a host window's redraw bookkeeping from two sides: a hook's log of which elements painted
// and in what order, and the pixels that end up in a canvas. A typical test builds a host from a
// layout string, creates its window and prints once to use up the full first paint, then changes
// something and prints again to see what that change alone caused. The log is cleared between such
// steps, or the hook attached late, because leftover calls would blur the result. The tables are
// loaded and the mouse parked before each test body runs.
class HostPainting : public ::testing::Test {
protected:
    void SetUp() override {
        LoadHostTables();
        ParkTheMouse();
    }
};

// One hook object serves all the ids, so its log shows the order across elements. A failed
// ASSERT_TRUE leaves only this helper: the remaining ids stay unhooked and the calling test goes
// on.
void HookAll(TestHost& host, RecordingPaintHook& hook, std::initializer_list<UINT> ids) {
    for (UINT id : ids) ASSERT_TRUE(host.SetItemPaintHook(id, &hook)) << id;
}

// A picture of the program's resources, decoded by GDI+ on its own.
std::unique_ptr<Gdiplus::Bitmap> ResourcePicture(UINT id) {
    // GDI+ must be running before any Gdiplus object is made.
    VxEnsureGdiplus();
    HRSRC found = FindResourceW(NULL, MAKEINTRESOURCEW(id), L"PNG");
    if (!found) return nullptr;
    const DWORD size = SizeofResource(NULL, found);
    const void* data = LockResource(LoadResource(NULL, found));
    // CreateStreamOnHGlobal wants movable memory from GlobalAlloc, which a locked resource is not,
    // so the bytes are copied first.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    memcpy(GlobalLock(memory), data, size);
    GlobalUnlock(memory);
    IStream* stream = NULL;
    // TRUE hands the memory to the stream, which frees it on its last release; a GlobalFree here
    // would free it twice.
    CreateStreamOnHGlobal(memory, TRUE, &stream);
    std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromStream(stream));
    // Gives up only this function's reference. GDI+ holds its own for as long as the bitmap may
    // still read from the stream.
    stream->Release();
    return bitmap;
}

// A rough brightness from 0 to 765 that ignores the top byte: 0x2B7CE9 gives 43 + 124 + 233 = 400.
int ChannelSum(uint32_t pixel) { return ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF); }

}  // namespace

TEST_F(HostPainting, TwoTextChangesBeforeAPaintRedrawTheUnionOfOldAndNewExtentsOnce) {
    // Element 1 has only a left and top, so its text decides its size. Element 4 stands second in
    // the layout, between 1 and 2, and the expected sequence below follows that order, not the
    // ids.
    TestHost host(nullptr,
                  "<layer width=\"300\" height=\"200\"><body>"
                  "<rec id=\"1\" pos=\"10,10\">AAAAAAAAAAAAAAAAAAAA</rec>"
                  "<rec id=\"4\" pos=\"60,10,80,20\"/>"
                  "<rec id=\"2\" pos=\"10,100,60,130\"/>"
                  "<rec id=\"3\" pos=\"200,150,250,180\"/>"
                  "</body></layer>");
    HWND window = host.Create(NULL);
    ASSERT_NE(window, nullptr);
    // Guards the premise: if the long text stopped short of element 4, which spans 60 to 80, the
    // redraw of 4 expected below would prove nothing about the old extent.
    ASSERT_GT(RectOf(host.Element(1)).right, 80) << "the long text must reach past element 4";
    RecordingPaintHook hook;
    HookAll(host, hook, {1, 2, 3, 4});
    TestCanvas canvas(300, 200);
    PrintInto(window, canvas);
    EXPECT_EQ(hook.calls.size(), 8u);  // the first paint draws everything

    hook.calls.clear();
    // The single letter no longer reaches x = 60, so only the extent from before the change can
    // bring element 4 into the redraw.
    EXPECT_TRUE(host.SetItemText(1, L"A"));
    EXPECT_TRUE(host.SetItemText(2, L"B"));
    PrintInto(window, canvas);
    // Element 4 lies in element 1's old extent only; element 3 lies in none.
    EXPECT_TRUE(SameSequence(hook.calls, {"before 1", "after 1", "before 4", "after 4", "before 2", "after 2"}));

    hook.calls.clear();
    PrintInto(window, canvas);  // nothing invalidated: the kept image, nothing drawn
    EXPECT_TRUE(hook.calls.empty());
    EXPECT_STREQ(host.GetItemText(1), L"A");
    // An unknown id makes the setter return FALSE and the getter return an empty string rather
    // than null, which EXPECT_STREQ tells apart.
    EXPECT_FALSE(host.SetItemText(99, L"x"));
    EXPECT_STREQ(host.GetItemText(99), L"");
}

// A stream of progress sets the same texts again and again (a percentage
// that has not moved, the same path): only a text that changed is redrawn.
TEST_F(HostPainting, ATextSetToWhatItAlreadyShowsRedrawsNothing) {
    TestHost host(nullptr,
                  "<layer width=\"300\" height=\"200\"><body>"
                  "<rec id=\"1\" pos=\"10,10\">37 %</rec>"
                  "<rec id=\"2\" pos=\"10,60,140,90\">D:\\Brenvox\\Ghost\\win10.GHO</rec>"
                  "<rec id=\"3\" pos=\"10,110,140,140\"/>"
                  "</body></layer>");
    HWND window = host.Create(NULL);
    ASSERT_NE(window, nullptr);
    RecordingPaintHook hook;
    HookAll(host, hook, {1, 2, 3});
    TestCanvas canvas(300, 200);
    PrintInto(window, canvas);
    ASSERT_EQ(hook.calls.size(), 6u);

    // Covers an element sized by its text, one with a fixed rectangle and one that has no text at
    // all.
    const struct {
        UINT id;
        const wchar_t* text;
    } unchanged[] = {
        {1, L"37 %"},
        {2, L"D:\\Brenvox\\Ghost\\win10.GHO"},
        {3, L""},  // an element without text, given none
    };
    hook.calls.clear();
    for (const auto& item : unchanged) {
        SCOPED_TRACE(item.id);
        EXPECT_TRUE(host.SetItemText(item.id, item.text)) << "an element that exists is found";
        EXPECT_STREQ(host.GetItemText(item.id), item.text);
    }
    // Asks Windows directly whether the window has an update region, before the print below could
    // hide the answer. The rectangle serves only the failure message.
    RECT pending = {0, 0, 0, 0};
    EXPECT_FALSE(GetUpdateRect(window, &pending, FALSE))
        << "asked to redraw " << pending.left << "," << pending.top << "-" << pending.right << "," << pending.bottom;
    PrintInto(window, canvas);
    EXPECT_TRUE(hook.calls.empty()) << hook.calls.size() << " element paints for texts that did not change";

    // A text that differs only in case is another text.
    hook.calls.clear();
    // Element 2 is changed before element 1, yet the log expects 1 first: paint order comes from
    // the layout, not from the order of the changes.
    EXPECT_TRUE(host.SetItemText(2, L"d:\\brenvox\\ghost\\win10.gho"));
    EXPECT_TRUE(host.SetItemText(1, L"38 %"));
    PrintInto(window, canvas);
    EXPECT_TRUE(SameSequence(hook.calls, {"before 1", "after 1", "before 2", "after 2"}));
}

TEST_F(HostPainting, HidingAnElementRepaintsWhatLiesBeneathIt) {
    // A coordinate of -0 counts from the far edge, so element 1 fills the whole 200 x 150 window
    // and lies under element 2.
    TestHost host(nullptr,
                  "<layer width=\"200\" height=\"150\"><body>"
                  "<rec id=\"1\" crbg=\"FF0000\" pos=\"0,0,-0,-0\"/>"
                  "<rec id=\"2\" crbg=\"0000FF\" pos=\"50,50,100,100\"/>"
                  "</body></layer>");
    HWND window = host.Create(NULL);
    ASSERT_NE(window, nullptr);
    TestCanvas canvas(200, 150);
    PrintInto(window, canvas);
    EXPECT_EQ(canvas.Rgb(75, 75), 0x0000FFu);
    // Hooked only after the first paint, so the log holds just the paint that follows the hiding.
    RecordingPaintHook hook;
    HookAll(host, hook, {1, 2});

    EXPECT_TRUE(host.SetItemVisible(2, FALSE));
    PrintInto(window, canvas);
    EXPECT_EQ(canvas.Rgb(75, 75), 0xFF0000u);
    EXPECT_TRUE(SameSequence(hook.calls, {"before 1", "after 1"}));
    EXPECT_FALSE(host.Element(2)->IsVisible(FALSE));
}

TEST_F(HostPainting, AChangedPositionPlacesTheElementAgain) {
    // Positions count from the top of the body, which starts below the 20-pixel header: 10 to 40
    // becomes 30 to 60, and later 100 to 120 becomes 120 to 140.
    TestHost host(nullptr,
                  "<layer width=\"300\" height=\"200\"><header height=\"20\"/><body>"
                  "<rec id=\"2\" pos=\"10,10,60,40\"/></body></layer>");
    ASSERT_NE(host.Create(NULL), nullptr);
    EXPECT_TRUE(RectIs(RectOf(host.Element(2)), 10, 30, 60, 60));
    EXPECT_TRUE(host.SetItemAttribute(2, "pos", "100,100,150,120"));
    EXPECT_TRUE(RectIs(RectOf(host.Element(2)), 100, 120, 150, 140));
    EXPECT_FALSE(host.SetItemAttribute(99, "pos", "1,1"));
}

TEST_F(HostPainting, ALayeredHostErasesWhatItRedrawsSoTranslucencyDoesNotPileUp) {
    TestHost host(nullptr,
                  "<layer width=\"200\" height=\"100\" layered=\"1\"><body>"
                  "<rec id=\"1\" class=\"fx_translucent\" pos=\"10,10,60,40\"/></body></layer>");
    HWND window = host.Create(NULL);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(host.IsLayeredHost());
    TestCanvas canvas(200, 100);
    PrintInto(window, canvas);
    // Keeps the whole pixel with its alpha. Drawing alpha 0x80 over itself without erasing would
    // give about 0xC0 (128 + 128 x 127 / 255), so any pile-up shows at the first repeat.
    const uint32_t first = canvas.At(30, 25);
    EXPECT_EQ(first >> 24, 0x80u);
    for (int i = 0; i < 2; ++i) {
        // Without this request the print would return the kept image, and the pixel would match
        // with nothing redrawn.
        host._InvalidateControl(host.Element(1), TRUE);
        PrintInto(window, canvas);
        EXPECT_EQ(canvas.At(30, 25), first) << "after redraw " << i + 1;
    }
    EXPECT_EQ(canvas.At(100, 80), 0u);  // nothing drawn there: fully transparent
}

TEST_F(HostPainting, TheProgramsSkinsAndStylesPaintTheFixtureLayout) {
    // The header takes rows 0 to 120 and the footer 390 to 450, leaving 120 to 390 for the body;
    // its element, inset by 20, spans (20,140) to (630,370). The sample points below follow from
    // this.
    TestHost host(nullptr,
                  "<layer width=\"650\" height=\"450\" frame=\"start_page\">"
                  "<header height=\"120\"><rec class=\"btn_bottom_nor\" pos=\"20,20,140,56\">下一步</rec></header>"
                  "<body><rec class=\"msgboxbody\" pos=\"20,20,-20,-20\">正文内容</rec></body>"
                  "<footer height=\"60\"><rec class=\"msgboxfoot\" pos=\"0,0,-0,-0\">底部</rec></footer>"
                  "</layer>");
    HWND window = host.Create(NULL);
    ASSERT_NE(window, nullptr);
    TestCanvas canvas(650, 450);
    PrintInto(window, canvas);

    std::unique_ptr<Gdiplus::Bitmap> startPage = ResourcePicture(401);
    // FromStream can return an object for data it failed to decode, so the status is checked as
    // well as the pointer.
    ASSERT_TRUE(startPage && startPage->GetLastStatus() == Gdiplus::Ok);
    Gdiplus::Color frame;
    startPage->GetPixel(300, 80, &frame);
    // A translucent point would be blended with what lies behind it, and the exact comparison
    // below would no longer hold.
    ASSERT_EQ(frame.GetA(), 255) << "the sample point of the frame picture must be opaque";
    const uint32_t framePixel = (frame.GetR() << 16) | (frame.GetG() << 8) | frame.GetB();

    struct Sample {
        const char* what;
        int x, y;
        uint32_t rgb;
    } samples[] = {
        {"frame skin in the header", 300, 80, framePixel},
        {"button style background", 24, 24, 0x2B7CE9},
        {"body style background", 40, 150, 0xFFFFFF},
        {"footer style background", 300, 445, 0xF4F6F9},
    };
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.what);
        EXPECT_EQ(canvas.Rgb(sample.x, sample.y), sample.rgb);
    }
    // The texts are drawn: dark pixels on the white body, light ones on the blue button.
    EXPECT_GT(canvas.CountDifferent(0xFFFFFF, 20, 140, 200, 330), 20);
    EXPECT_GT(canvas.CountDifferent(0x2B7CE9, 20, 20, 140, 56), 20);
    // The border line darkens the frame at the window's edge.
    Gdiplus::Color edge;
    // Compares brightness, not an exact colour, so the test does not depend on the border line's
    // shade.
    startPage->GetPixel(0, 80, &edge);
    EXPECT_LT(ChannelSum(canvas.Rgb(0, 80)), edge.GetR() + edge.GetG() + edge.GetB());
}

TEST_F(HostPainting, AWindowWithoutBorderLeavesItsEdgeAlone) {
    // White covers the window up to its edges, so a border line would show at the left and top
    // points read below.
    TestHost host(nullptr, "<layer width=\"100\" height=\"60\"><body><rec crbg=\"FFFFFF\" pos=\"0,0,-0,-0\"/></body></layer>");
    host.SetDrawBorder(FALSE);
    HWND window = host.Create(NULL);
    ASSERT_NE(window, nullptr);
    TestCanvas canvas(100, 60);
    PrintInto(window, canvas);
    EXPECT_EQ(canvas.Rgb(0, 30), 0xFFFFFFu);
    EXPECT_EQ(canvas.Rgb(50, 0), 0xFFFFFFu);
}

namespace {

// Logs like RecordingPaintHook and, once, runs code after an element painted.
class ReactingPaintHook : public RecordingPaintHook {
public:
    BOOL NotifyPaint(CVxWindow* element, HDC dc, const RECT* rect, BOOL before) override {
        // Logs before reacting, so the call is on record even if the reaction asks for more
        // painting.
        RecordingPaintHook::NotifyPaint(element, dc, rect, before);
        if (!before && static_cast<UINT>(element->GetCmdID()) == reactAfter && reaction) {
            // The callable is copied and the member cleared before the run: a reaction that led to
            // another paint would otherwise start itself again, and clearing the member while it
            // ran would destroy the code being executed.
            const std::function<void()> run = reaction;
            reaction = nullptr;
            run();
        }
        return TRUE;
    }
    UINT reactAfter = 0;
    std::function<void()> reaction;
};

// The three rows are 20 pixels apart, so invalidating one does not pull in its neighbours, and
// each has its own white background to cover its old text.
const char kThreeTextsLayout[] =
    "<layer width=\"300\" height=\"200\"><body>"
    "<rec id=\"1\" crbg=\"FFFFFF\" pos=\"10,10,140,40\">first</rec>"
    "<rec id=\"2\" crbg=\"FFFFFF\" pos=\"10,60,140,90\">AAAA</rec>"
    "<rec id=\"3\" crbg=\"FFFFFF\" pos=\"10,110,140,140\">third</rec>"
    "</body></layer>";

}  // namespace

TEST_F(HostPainting, ARedrawAskedForWhileItPaintsIsKeptForTheNextPaint) {
    TestHost host(nullptr, kThreeTextsLayout);
    HWND window = host.Create(NULL);
    ASSERT_NE(window, nullptr);
    ReactingPaintHook hook;
    HookAll(host, hook, {1, 2, 3});
    TestCanvas canvas(300, 200);
    PrintInto(window, canvas);

    // Element 2 changes its own text after it painted.
    hook.reactAfter = 2;
    // Runs at "after 2", when AAAA is already drawn. If the end of the paint wiped all pending
    // requests, BBBB would never appear.
    hook.reaction = [&] { host.SetItemText(2, L"BBBB"); };
    host._InvalidateControl(host.Element(1), TRUE);
    host._InvalidateControl(host.Element(2), TRUE);
    PrintInto(window, canvas);
    ASSERT_FALSE(static_cast<bool>(hook.reaction)) << "the hook ran";
    hook.calls.clear();
    PrintInto(window, canvas);
    EXPECT_TRUE(SameSequence(hook.calls, {"before 2", "after 2"}));

    // This host gets the new text before its first paint, so its image shows what the partial
    // redraws should add up to.
    TestHost reference(nullptr, kThreeTextsLayout);
    HWND referenceWindow = reference.Create(NULL);
    ASSERT_NE(referenceWindow, nullptr);
    ASSERT_TRUE(reference.SetItemText(2, L"BBBB"));
    TestCanvas expected(300, 200);
    PrintInto(referenceWindow, expected);
    EXPECT_TRUE(canvas.SameAs(expected)) << "the new text shows";
    // Two images that both lack the text would also be equal, so this proves there was something
    // to compare.
    EXPECT_GT(expected.CountDifferent(0xFFFFFF, 10, 60, 140, 90), 0) << "the text is drawn";

    // A whole repaint asked for in the middle of a partial one: the elements
    // after it are still drawn in this paint, and everything in the next.
    hook.calls.clear();
    hook.reactAfter = 2;
    // Only 2 and 3 were pending when this runs, so element 1 must wait for the next paint while 3
    // still belongs to the current one.
    hook.reaction = [&] { host.InvalidateAll(); };
    host._InvalidateControl(host.Element(2), TRUE);
    host._InvalidateControl(host.Element(3), TRUE);
    PrintInto(window, canvas);
    EXPECT_TRUE(SameSequence(hook.calls, {"before 2", "after 2", "before 3", "after 3"}));
    hook.calls.clear();
    PrintInto(window, canvas);
    EXPECT_TRUE(SameSequence(hook.calls, {"before 1", "after 1", "before 2", "after 2", "before 3", "after 3"}));
}

// The elements stay with the object from one of its windows to the next,
// but the mouse that hovered or pressed one in a window that is gone is
// over nothing of the next: there the element paints as it does untouched.
TEST_F(HostPainting, AnElementTheMouseLeftHoveredInAWindowThatIsGonePaintsPlainInTheNext) {
    // The second case never sends a button-up, so its window goes away with the button still held.
    const struct {
        const char* what;
        std::vector<UINT> messages;
    } cases[] = {
        {"hovered", {WM_MOUSEMOVE}},
        {"hovered and pressed", {WM_MOUSEMOVE, WM_LBUTTONDOWN}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MessageLog log;
        TestHost host(&log, "<layer width=\"200\" height=\"100\"><body crbg=\"FFFFFF\">"
                            "<rec_button id=\"1\" class=\"fx_hover\" pos=\"10,10,110,50\"/></body></layer>");
        HWND first = host.Create(NULL);
        ASSERT_NE(first, nullptr);
        // (60,30) lies inside the button, which spans (10,10) to (110,50). The messages go
        // straight to the window, without moving the real cursor.
        for (UINT message : c.messages) SendMessageW(first, message, 0, At(60, 30));
        TestCanvas before(200, 100);
        PrintInto(first, before);
        ASSERT_EQ(0x00FF00u, before.Rgb(60, 30)) << "the hover colour while the mouse is over it";

        // Only the window goes; the host object and its element live on and are used again by the
        // next Create.
        DestroyWindow(first);
        HWND second = host.Create(NULL);
        ASSERT_NE(second, nullptr);
        TestCanvas after(200, 100);
        PrintInto(second, after);
        EXPECT_EQ(0x0000FFu, after.Rgb(60, 30)) << "the colour of the untouched button";
        // Checks the state bits as well as the colour; the mask leaves the element's other bits
        // out of it.
        EXPECT_EQ(0u, host.Element(1)->GetState() & (VX_STATE_HOVER | VX_STATE_PUSHED));

        // The mouse that comes over it lights it up as in a new window.
        log.Clear();
        SendMessageW(second, WM_MOUSEMOVE, 0, At(60, 30));
        SendMessageW(second, WM_LBUTTONDOWN, 0, At(60, 30));
        SendMessageW(second, WM_LBUTTONUP, 0, At(60, 30));
        EXPECT_TRUE(SameSequence(log.Events(), {"elem 1 WM_MOUSEMOVE", "notify MOVE 1", "elem 1 WM_LBUTTONDOWN",
                                                "notify LDOWN 1", "elem 1 WM_LBUTTONUP", "notify CLICK 1 button"}));
        TestCanvas hovered(200, 100);
        PrintInto(second, hovered);
        // The button is up again but the mouse has not left, so the hover colour remains after the
        // click.
        EXPECT_EQ(0x00FF00u, hovered.Rgb(60, 30));
    }
}
