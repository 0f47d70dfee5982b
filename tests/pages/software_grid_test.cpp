// The software grid without its window: cell geometry and ids, the layout
// fragment of a cell read back as XML and made into the kit's elements,
// and the inbox that carries pictures from the downloader's worker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vl_software_grid.h"
#include "vx_dialog.h"
#include "vxwin/controls/vx_file_images.h"
#include "vxwin/controls/vx_skin_buttons.h"
#include "vxwin/controls/vx_text_elements.h"

namespace {

TEST(SoftwareGrid, FiveCellsOfAFifthOfTheListEach) {
    EXPECT_EQ(126, VLGridCellWidth(650));
    // A page with no client area yet counts as 650 wide.
    EXPECT_EQ(126, VLGridCellWidth(0));
    EXPECT_EQ(96, VLGridCellWidth(500));
    EXPECT_EQ(CStringA("0,0,126,-0"), VLGridCellPos(0, 126));
    EXPECT_EQ(CStringA("252,0,378,-0"), VLGridCellPos(2, 126));
    EXPECT_EQ(CStringA("504,0,630,-0"), VLGridCellPos(4, 126));
}

TEST(SoftwareGrid, CellAndButtonIdsNeverMeet) {
    const size_t count = 40;
    for (size_t program = 0; program < count; ++program) {
        EXPECT_EQ(static_cast<int>(program), VLProgramOfCell(VLCellIdOf(program), count));
        EXPECT_EQ(static_cast<int>(program), VLProgramOfButton(VLButtonIdOf(program), count));
        // A cell is never a button, of this or of any other program.
        EXPECT_EQ(-1, VLProgramOfButton(VLCellIdOf(program), count));
        EXPECT_EQ(-1, VLProgramOfCell(VLButtonIdOf(program), count));
        for (size_t other = 0; other < count; ++other) EXPECT_NE(VLCellIdOf(program), VLButtonIdOf(other));
    }
    // Ids the elements inside a cell carry, and ids past the programs.
    for (int id : {0, 1, 10, 101, 1010, -1, -2147483647 - 1, 2147483647})
        EXPECT_EQ(-1, VLProgramOfButton(id, count)) << id;
    EXPECT_EQ(-1, VLProgramOfButton(VLButtonIdOf(count), count));
    EXPECT_EQ(-1, VLProgramOfCell(VLCellIdOf(count), count));
}

// What the kit's containers ask the page for: the cells' pictures.
class PictureCreator : public IVxControlCreator {
public:
    CVxWindow* CreateControl(const char* tag) override { return CVxStorageImageEx::CreateIfTag(tag); }
};

TEST(SoftwareGrid, CellFragmentHoldsPictureTitleAndHiddenButton) {
    CXmlCursor cursor;
    std::vector<const TiXmlElement*> elements;
    const CString picture = L"C:\\工作\\icon\\7.png";
    ASSERT_TRUE(VLWriteCellElements(cursor, picture, L"浏览器 <&>", VLButtonIdOf(3), elements));
    ASSERT_EQ(3u, elements.size());

    // Read back through TinyXML from the document's text, as a reader of
    // the fragment sees it.
    TiXmlDocument document;
    document.Parse(cursor.ToText().GetString(), 0, TIXML_ENCODING_UTF8);
    ASSERT_FALSE(document.Error()) << document.ErrorDesc();
    const TiXmlElement* root = document.RootElement();
    ASSERT_TRUE(root && std::string(root->Value()) == "root");
    const TiXmlElement* image = root->FirstChildElement();
    ASSERT_TRUE(image);
    EXPECT_STREQ("storageimageex", image->Value());
    EXPECT_STREQ("id", image->FirstAttribute()->Name());
    EXPECT_STREQ("101", image->Attribute("id"));
    EXPECT_STREQ("41,0,89,48", image->Attribute("pos"));
    EXPECT_STREQ(CW2A(picture, CP_UTF8).operator const char*(), image->Attribute("filepath"));
    EXPECT_STREQ("1", image->Attribute("transparent"));
    EXPECT_STREQ("default_soft_img", image->Attribute("defaultskin"));

    const TiXmlElement* title = image->NextSiblingElement();
    ASSERT_TRUE(title);
    EXPECT_STREQ("text", title->Value());
    EXPECT_STREQ("0", title->Attribute("id"));
    EXPECT_STREQ("0,50,-0,80", title->Attribute("pos"));
    EXPECT_STREQ("normalText", title->Attribute("class"));
    EXPECT_STREQ("1", title->Attribute("transparent"));
    EXPECT_STREQ("浏览器 <&>", title->GetText());

    const TiXmlElement* button = title->NextSiblingElement();
    ASSERT_TRUE(button);
    EXPECT_STREQ("skinbtn", button->Value());
    EXPECT_EQ(std::to_string(VLButtonIdOf(3)), button->Attribute("id"));
    EXPECT_STREQ("39,80", button->Attribute("pos"));
    EXPECT_STREQ("btnTextDownload", button->Attribute("class"));
    EXPECT_STREQ("downloadBtn", button->Attribute("skin"));
    EXPECT_STREQ("0", button->Attribute("show"));
    EXPECT_STREQ("下载", button->GetText());
    EXPECT_FALSE(button->NextSiblingElement());
    // Text, not CDATA.
    EXPECT_EQ(-1, cursor.ToText().Find("CDATA"));
}

TEST(SoftwareGrid, KitMakesTheCellFromTheFragment) {
    PictureCreator creator;
    CVxDialog cell;
    cell.SetControlCreator(&creator);
    cell.SetAttribute("pos", VLGridCellPos(1, 126), FALSE);
    CXmlCursor cursor;
    std::vector<const TiXmlElement*> elements;
    ASSERT_TRUE(VLWriteCellElements(cursor, CString(), L"Player", VLButtonIdOf(0), elements));
    for (const TiXmlElement* element : elements) ASSERT_TRUE(cell.AppendChildFromXml(element));

    const std::vector<CVxWindow*>& children = cell.GetChildren();
    ASSERT_EQ(3u, children.size());
    CVxStorageImageEx* image = dynamic_cast<CVxStorageImageEx*>(children[0]);
    ASSERT_TRUE(image);
    EXPECT_EQ(kVLCellPictureId, image->GetCmdID());
    EXPECT_TRUE(image->GetFilePath().IsEmpty());
    EXPECT_TRUE(image->IsTransparent());
    CVxStatic* title = dynamic_cast<CVxStatic*>(children[1]);
    ASSERT_TRUE(title);
    EXPECT_EQ(CString(L"Player"), title->GetInnerText());
    EXPECT_TRUE(title->IsTransparent());
    CVxSkinBtnWnd* button = dynamic_cast<CVxSkinBtnWnd*>(children[2]);
    ASSERT_TRUE(button);
    EXPECT_EQ(VLButtonIdOf(0), button->GetCmdID());
    EXPECT_FALSE(button->IsVisible(FALSE));
    EXPECT_EQ(CString(L"下载"), button->GetInnerText());
    // The cell finds its button by the button's own id.
    EXPECT_EQ(button, cell.FindChildByCmdID(VLButtonIdOf(0)));
}

// ---- the inbox ---------------------------------------------------------------

const UINT kWake = WM_APP + 77;

struct Worker {
    VLPictureInbox* inbox;
    int count;
};

DWORD WINAPI PutFromWorker(LPVOID argument) {
    Worker* worker = static_cast<Worker*>(argument);
    for (int i = 0; i < worker->count; ++i) {
        // The worker's own texts end with each round, as the downloader's do.
        CString name, path;
        name.Format(L"%d", i);
        path.Format(L"D:\\icon\\%d.png", i);
        worker->inbox->Put(name, path);
    }
    return 0;
}

int CountWakes(HWND window) {
    int wakes = 0;
    MSG message;
    while (PeekMessageW(&message, window, kWake, kWake, PM_REMOVE)) ++wakes;
    return wakes;
}

TEST(PictureInbox, ArrivalsFromTheWorkerReachTheInterfaceThreadInOrder) {
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
    ASSERT_TRUE(window);
    VLPictureInbox inbox;
    inbox.SetWindow(window, kWake);
    Worker worker = {&inbox, 200};
    HANDLE thread = CreateThread(NULL, 0, &PutFromWorker, &worker, 0, NULL);
    ASSERT_TRUE(thread);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 20000));
    CloseHandle(thread);

    EXPECT_EQ(200, CountWakes(window));
    const std::vector<VLPictureArrival> arrivals = inbox.TakeAll();
    ASSERT_EQ(200u, arrivals.size());
    for (int i = 0; i < 200; ++i) {
        CString name, path;
        name.Format(L"%d", i);
        path.Format(L"D:\\icon\\%d.png", i);
        EXPECT_EQ(name, arrivals[i].name);
        EXPECT_EQ(path, arrivals[i].path);
    }
    EXPECT_TRUE(inbox.TakeAll().empty());

    // Once the window is let go, an arrival wakes nothing.
    inbox.SetWindow(NULL, 0);
    inbox.Put(L"1", L"D:\\icon\\1.png");
    EXPECT_EQ(0, CountWakes(window));
    EXPECT_EQ(1u, inbox.TakeAll().size());
    DestroyWindow(window);
}

}  // namespace
