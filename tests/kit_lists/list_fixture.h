// A list window in a test host, filled with rows built in code the way the
// dialogs build them: row i is 30 high, has the id 1000 + i and a colour of
// its own, so that painted pixels tell which row lies where.
#pragma once

#include <gtest/gtest.h>

#include "host_support.h"
#include "vxwin/controls/vx_list_wnd.h"
#include "vxwin/vx_control_creator.h"

// A child element of a row, in the plain element's look.
class RowChild : public CVxWindow {
public:
    VX_DECLARE_TAG(RowChild, "testrowchild")
};

inline COLORREF RowColor(int index) { return RGB(index & 0xFF, 255 - (index & 0xFF), (index * 37) & 0xFF); }

class ListFixture : public ::testing::Test {
protected:
    static const int kRowHeight = 30;
    // The list sits at (20, 10) in the host and is 300 by 300.
    static const int kLeft = 20;
    static const int kTop = 10;
    static const int kSize = 300;

    void SetUp() override {
        LoadListTables();
        list = static_cast<CVxListWnd*>(creator.CreateControl("listwnd"));
        ASSERT_TRUE(list != NULL);
        ASSERT_TRUE(LoadFromXml(*list, ListXml()));
        list->SetContainer(host.window());
        Place(*list, kLeft, kTop, kSize, kSize);
    }
    void TearDown() override {
        if (list) list->SendElementMessage(WM_DESTROY, 0, 0);
        delete list;
    }
    virtual const char* ListXml() { return "<listwnd id=\"77\" pos=\"0,0,-0,-0\"/>"; }

    CVxListItem* MakeRow(int index) {
        CVxListItem* row = new CVxListItem;
        CStringA text;
        text.Format("%d", kRowHeight);
        row->SetAttribute("height", text, FALSE);
        text.Format("%d", 1000 + index);
        row->SetAttribute("id", text, FALSE);
        const COLORREF color = RowColor(index);
        text.Format("%02X%02X%02X", GetRValue(color), GetGValue(color), GetBValue(color));
        row->SetAttribute("crbg", text, FALSE);
        return row;
    }
    void Fill(int count) {
        for (int i = 0; i < count; ++i) list->InsertItem(MakeRow(i), -1, FALSE);
        list->Relayout(TRUE);
    }
    CVxListItem* Row(int index) { return static_cast<CVxListItem*>(list->GetItem(index)); }
    int Pos() { return list->GetScrollBar()->GetPos(); }

    // Host coordinates of a point given in list coordinates.
    LPARAM HostPoint(int x, int y) { return MAKELPARAM(kLeft + x, kTop + y); }
    void Mouse(UINT message, int x, int y) {
        list->SendElementMessage(message, message == WM_MOUSEMOVE || message == WM_LBUTTONUP ? 0 : MK_LBUTTON,
                                 HostPoint(x, y));
    }
    LRESULT Wheel(int delta) {
        return list->SendElementMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(delta))),
                                        HostPoint(100, 100));
    }

    // The list painted into a host-sized canvas as the host paints it.
    void Paint(TestCanvas& canvas) {
        canvas.Fill(0xFFFFFF);
        SetBkMode(canvas.dc(), TRANSPARENT);
        list->RedrawRegion(canvas.dc(), NULL);
    }
    // Checks that the rows show at the bar's position: the pixel in the
    // middle of the list's width at list height y is the colour of the row
    // the content has there.
    void ExpectRowsShown(const char* how) {
        TestCanvas canvas(kLeft + kSize + 20, kTop + kSize + 20);
        Paint(canvas);
        const int pos = Pos();
        for (int y : {0, 1, 14, 29, 30, 31, 150, 298, 299}) {
            const int row = (pos + y) / kRowHeight;
            EXPECT_EQ(PixelOf(RowColor(row)), canvas.Rgb(kLeft + 100, kTop + y))
                << how << ": list y " << y << " at position " << pos << " shows row " << row;
        }
        EXPECT_EQ(0xFFFFFFu, canvas.Rgb(kLeft + 100, kTop + kSize)) << how << ": nothing below the list";
        EXPECT_EQ(0xFFFFFFu, canvas.Rgb(kLeft - 1, kTop + 100)) << how << ": nothing left of it";
    }

    TestHost host{640, 480};
    CVxControlCreator creator;
    CVxListWnd* list = NULL;
};
