// The software page through its real window: a catalogue read by the real
// configuration step from the project's test server, the pictures fetched
// by the real picture downloader from the same server, the grid driven
// with real mouse messages, the shell's "open" recorded.
#include <gtest/gtest.h>

#include <stdlib.h>

#include "../http/http_peers.h"
#include "config/vl_config.h"
#include "download/vx_res_downloader.h"
#include "page_test_support.h"
#include "page_window.h"
#include "path_provider.h"
#include "testbed.h"
#include "ui_agent.h"
#include "vl_messages.h"
#include "vl_software_dlg.h"
#include "vl_software_grid.h"
#include "vx_dialog.h"
#include "vxwin/controls/vx_file_images.h"
#include "vxwin/controls/vx_list_item.h"
#include "vxwin/controls/vx_list_wnd.h"

using pagetest::CatalogueProgram;

namespace {

const UINT kPage = 3003;
const UINT kGrid = 300301;
const UINT kLoadingPanel = 300302;
const UINT kLoadingTimer = 200;
const int kPrograms = 12;

// The picture of each program, by its place in the catalogue.
enum {
    kPictureOnDisk = 5,  // already in the icon folder: shown at once, never fetched
    kPictureLate = 6,    // the server holds it back for a while
    kPictureMissing = 7,  // the server has none
    kNotAWebPage = 4,     // its address is no web page
};

class SoftwarePage : public ::testing::Test {
protected:
    void SetUp() override {
        pagetest::LoadKitTables();
        ASSERT_NE(0, pagetest::TestServerPort()) << "the test services are not running (BRENVOX_HTTP_PORT)";
        m_root = testbed::FreshFolder(pagetest::TestName(L"pages-"));
        ASSERT_TRUE(testbed::IsInsideScratch(m_root));
        // A working folder, and so an icon folder, of this test's own.
        const CStringW temp = m_root + L"\\temp";
        ASSERT_TRUE(CreateDirectoryW(temp, NULL));
        SetEnvironmentVariableW(L"TMP", temp);
        SetEnvironmentVariableW(L"TEMP", temp);
        VLPathProvider::ReleaseInstance();
        m_icons = VLPathProvider::GetInstance()->GetPath(PATH_ICON);
        ASSERT_EQ(0, m_icons.Find(temp));
        m_neverFetched = httptest::UniqueName("pages-never-fetched");
        pagetest::RecordShellOpens();
    }

    void TearDown() override {
        VLSoftwareDlg::DestroyInstance();
        m_frame.reset();
        velmarch::VXResDownloader::ReleaseInstance();
        velmarch::VLConfig::ReleaseInstance();
        SetEmbeddedResources(NULL);
        VLPathProvider::ReleaseInstance();
        pagetest::StopRecordingShellOpens();
    }

    std::vector<CatalogueProgram> GridPrograms() const {
        // Ids as a catalogue has them: 1's button would have been 10, the
        // id of the program after it.
        static const int kIds[kPrograms] = {7, 1, 10, 25, 2, 3, 4, 5, 6, 8, 9, 11};
        std::vector<CatalogueProgram> programs;
        for (int n = 0; n < kPrograms; ++n) {
            CatalogueProgram program;
            program.id = kIds[n];
            program.title.Format(L"软件%d", kIds[n]);
            program.url.Format(L"http://soft.example/p?id=%d&from=brenvox", kIds[n]);
            CStringW picture;
            picture.Format(L"pages/pic/%d.png", n + 1);
            program.picUrl = pagetest::ServerUrl(picture);
            programs.push_back(program);
        }
        programs[kNotAWebPage].url = L"file:///C:/windows/notepad.exe";
        programs[kPictureOnDisk].picUrl =
            pagetest::ServerUrl(CStringW(L"fault/record/") + CStringW(m_neverFetched.c_str()) + L"/pages/pic/6.png");
        programs[kPictureLate].picUrl = pagetest::ServerUrl(L"fault/stall/3/pages/pic/7.png");
        programs[kPictureMissing].picUrl = pagetest::ServerUrl(L"pages/pic/none.png");
        return programs;
    }

    // The configuration step reads the catalogue from the server.
    void ReadCatalogue(const std::vector<CatalogueProgram>& programs) {
        ASSERT_TRUE(m_catalogue.Serve(programs));
        SetEmbeddedResources(&m_catalogue);
        velmarch::VLConfig* config = velmarch::VLConfig::GetInstance();
        config->Init();
        ASSERT_EQ(0, config->GetInitCode());
        ASSERT_EQ(programs.size(), config->GetSoftList().size());
    }

    void OpenPage() {
        m_frame.reset(new pagetest::PageFrame());
        ASSERT_TRUE(m_frame->Window()) << "the frame: " << pagetest::WindowingState(m_frame->CreationError());
        VLSoftwareDlg* page = VLSoftwareDlg::GetInstance(m_frame->Window());
        ASSERT_TRUE(page) << "the page: " << pagetest::WindowingState(GetLastError());
        m_frame->Hold(page->m_hWnd);
    }

    static VLSoftwareDlg* Page() { return VLSoftwareDlg::PeekInstance(); }

    static CVxListWnd* Grid() {
        return Page() ? dynamic_cast<CVxListWnd*>(Page()->FindChildByCmdID(kGrid)) : NULL;
    }
    static CVxDialog* Cell(size_t program) {
        CVxListWnd* grid = Grid();
        CVxListItem* row = grid ? dynamic_cast<CVxListItem*>(grid->GetItem(static_cast<int>(program / 5))) : NULL;
        return row ? dynamic_cast<CVxDialog*>(row->FindChildByCmdID(VLCellIdOf(program))) : NULL;
    }
    static CVxStorageImage* Picture(size_t program) {
        CVxDialog* cell = Cell(program);
        return cell ? dynamic_cast<CVxStorageImage*>(cell->FindChildByCmdID(kVLCellPictureId)) : NULL;
    }
    static CVxWindow* Button(size_t program) {
        CVxDialog* cell = Cell(program);
        return cell ? cell->FindChildByCmdID(VLButtonIdOf(program)) : NULL;
    }
    static POINT Centre(const RECT& rect) {
        POINT point = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        return point;
    }
    // Where the picture or the button of a program's cell is, in the page.
    static RECT PlaceOf(UiAgent& a, CVxWindow* (*element)(size_t), size_t program) {
        RECT rect = {0, 0, 0, 0};
        a.RunOnUi([&] { rect = pagetest::GridElementRect(Grid(), element(program)); });
        return rect;
    }
    static CVxWindow* PictureElement(size_t program) { return Picture(program); }
    // Interface thread: the picture's file, "<no picture>" without the element.
    static CStringW PicturePath(size_t program) {
        CVxStorageImage* picture = Picture(program);
        return picture ? CStringW(picture->GetFilePath()) : CStringW(L"<no picture>");
    }

    static void MoveTo(UiAgent& a, HWND page, POINT point) { a.HoverAt(page, point); }
    static void ClickAt(UiAgent& a, HWND page, POINT point) { a.ClickAt(page, point); }
    static BOOL ButtonShown(UiAgent& a, size_t program) {
        BOOL shown = FALSE;
        a.RunOnUi([&] {
            CVxWindow* button = Button(program);
            shown = button && button->IsVisible(TRUE);
        });
        return shown;
    }

    void BuildGrid(UiAgent& a) {
        a.RunOnUi([&] {
            Page()->ShowList();
            Page()->PostMessage(WM_VL_SOFTLIST_READY, 0, 0);
        });
        EXPECT_TRUE(a.WaitUntil([&] { return Page()->IsListBuilt() != FALSE; }));
    }

    void RunScript(const UiAgent::Script& script) {
        UiAgent agent;
        agent.Start(script);
        // Below the test's own limit, so that its message is printed.
        EXPECT_TRUE(agent.Join(100000));
    }

    pagetest::ServedCatalogue m_catalogue;
    std::unique_ptr<pagetest::PageFrame> m_frame;
    CStringW m_root, m_icons;
    std::string m_neverFetched;
};

TEST_F(SoftwarePage, TurningPictureUntilTheCatalogueThenTheGridWithItsPictures) {
    const std::vector<CatalogueProgram> programs = GridPrograms();
    ReadCatalogue(programs);
    // One picture is on disk from an earlier run: picture 12's bytes.
    std::string bytes;
    ASSERT_TRUE(httptest::HttpGetBody(pagetest::TestServerPort(), "/pages/pic/12.png", bytes));
    ASSERT_TRUE(pagetest::MakeFolders(m_icons));
    CStringW onDisk;
    onDisk.Format(L"%s\\%d.png", m_icons.GetString(), programs[kPictureOnDisk].id);
    ASSERT_TRUE(testbed::WriteFileBytes(onDisk, bytes.data(), bytes.size()));
    OpenPage();

    RunScript([&](UiAgent& a) {
        HWND page = a.WaitForHost(kPage);
        a.RunOnUi([&] { Page()->ShowLoading(); });
        EXPECT_TRUE(a.Visible(page, kLoadingPanel));
        EXPECT_FALSE(a.Visible(page, kGrid));
        for (int tick = 0; tick < 12; ++tick) a.PostTimer(page, kLoadingTimer);
        a.RunOnUi([&] { pagetest::SaveShot(page, L"software_loading"); });

        BuildGrid(a);
        EXPECT_FALSE(a.Visible(page, kLoadingPanel));
        EXPECT_TRUE(a.Visible(page, kGrid));
        // 12 programs: rows of 5, 5 and 2, each cell a fifth of the list.
        a.RunOnUi([&] {
            CVxListWnd* grid = Grid();
            ASSERT_TRUE(grid);
            ASSERT_EQ(3, grid->GetItemCount());
            const size_t cells[] = {5, 5, 2};
            for (int row = 0; row < 3; ++row) {
                CVxListItem* item = dynamic_cast<CVxListItem*>(grid->GetItem(row));
                ASSERT_TRUE(item);
                EXPECT_EQ(120, item->GetHeight());
                EXPECT_EQ(cells[row], item->GetChildren().size());
            }
            for (size_t n = 0; n < programs.size(); ++n) {
                CVxDialog* cell = Cell(n);
                ASSERT_TRUE(cell) << n;
                RECT rect;
                cell->GetRect(&rect);
                EXPECT_EQ(static_cast<LONG>((n % 5) * 126), rect.left) << n;
                EXPECT_EQ(126, rect.right - rect.left) << n;
            }
        });
        // The picture on disk is shown from the start.
        CStringW shownAtOnce;
        a.RunOnUi([&] { shownAtOnce = PicturePath(kPictureOnDisk); });
        EXPECT_EQ(onDisk, shownAtOnce);

        // Every picture the server has arrives, the late one too.
        EXPECT_TRUE(a.WaitUntil(
            [&] {
                for (size_t n = 0; n < programs.size(); ++n)
                    if (n != kPictureMissing && (!Picture(n) || Picture(n)->GetFilePath().IsEmpty())) return false;
                return true;
            },
            30000));
        a.RunOnUi([&] {
            for (size_t n = 0; n < programs.size(); ++n) {
                if (n == kPictureMissing) {
                    EXPECT_TRUE(PicturePath(n).IsEmpty());
                    continue;
                }
                CStringW expected;
                expected.Format(L"%s\\%d.png", m_icons.GetString(), programs[n].id);
                EXPECT_EQ(expected, PicturePath(n)) << n;
            }
        });
        // As a person sees them: each cell shows its own picture.
        for (size_t n = 0; n < 10; ++n) {
            const POINT centre = Centre(PlaceOf(a, &PictureElement, n));
            COLORREF shown = CLR_INVALID;
            a.RunOnUi([&] { shown = pagetest::PrintedPixel(page, centre.x, centre.y); });
            if (n == kPictureMissing) {
                for (int picture = 1; picture <= kPrograms; ++picture)
                    EXPECT_NE(pagetest::PictureColour(picture), shown) << n;
            } else {
                EXPECT_EQ(pagetest::PictureColour(n == kPictureOnDisk ? 12 : static_cast<int>(n) + 1), shown) << n;
            }
        }
        a.RunOnUi([&] { pagetest::SaveShot(page, L"software_grid"); });
    });
    // The picture on disk was never asked of the server.
    EXPECT_EQ(0, httptest::RecordCount(m_neverFetched));
}

// The grid is laid out once, after its last row (and once when it is
// emptied first), not again for every row put in: every row and cell still
// ends up in its place.
TEST_F(SoftwarePage, TheGridIsLaidOutOnceAfterItsRows) {
    ReadCatalogue(GridPrograms());
    OpenPage();
    RunScript([&](UiAgent& a) {
        HWND page = a.WaitForHost(kPage);
        int before = 0;
        a.RunOnUi([&] {
            Page()->ShowList();
            before = Grid()->GetLayoutCount();
        });
        LRESULT built = E_FAIL;
        a.RunOnUi([&] { built = SendMessageW(page, WM_VL_SOFTLIST_READY, 0, 0); });
        EXPECT_EQ(0, built);
        a.RunOnUi([&] {
            CVxListWnd* grid = Grid();
            ASSERT_EQ(3, grid->GetItemCount());
            EXPECT_EQ(2, grid->GetLayoutCount() - before) << "emptied, then laid out after the rows";
            for (int row = 0; row < 3; ++row) {
                RECT rect;
                grid->GetItem(row)->GetRect(&rect);
                EXPECT_EQ(row * 120, rect.top) << row;
                EXPECT_EQ(120, rect.bottom - rect.top) << row;
            }
            for (size_t n = 0; n < kPrograms; ++n) {
                RECT rect;
                ASSERT_TRUE(Cell(n)) << n;
                Cell(n)->GetRect(&rect);
                EXPECT_EQ(static_cast<LONG>((n % 5) * 126), rect.left) << n;
                EXPECT_EQ(120, rect.bottom - rect.top) << n;
            }
        });
    });
}

TEST_F(SoftwarePage, HoverShowsTheButtonOfTheCellUnderTheMouseOnly) {
    ReadCatalogue(GridPrograms());
    OpenPage();
    RunScript([&](UiAgent& a) {
        HWND page = a.WaitForHost(kPage);
        BuildGrid(a);
        for (size_t n = 0; n < kPrograms; ++n) EXPECT_FALSE(ButtonShown(a, n)) << n;
        MoveTo(a, page, Centre(PlaceOf(a, &PictureElement, 0)));
        EXPECT_TRUE(ButtonShown(a, 0));
        MoveTo(a, page, Centre(PlaceOf(a, &PictureElement, 6)));
        EXPECT_FALSE(ButtonShown(a, 0));
        EXPECT_TRUE(ButtonShown(a, 6));
        a.RunOnUi([&] { pagetest::SaveShot(page, L"software_grid_hover"); });
        // Onto the shown button itself: it stays.
        MoveTo(a, page, Centre(PlaceOf(a, &Button, 6)));
        EXPECT_TRUE(ButtonShown(a, 6));
    });
}

TEST_F(SoftwarePage, OnlyTheButtonOpensItsProgramAndOnlyAWebPage) {
    const std::vector<CatalogueProgram> programs = GridPrograms();
    ReadCatalogue(programs);
    OpenPage();
    RunScript([&](UiAgent& a) {
        HWND page = a.WaitForHost(kPage);
        BuildGrid(a);
        // The picture area of a cell opens nothing (it reports the cell).
        ClickAt(a, page, Centre(PlaceOf(a, &PictureElement, 2)));
        EXPECT_TRUE(pagetest::ShellOpens().empty());
        // Its button opens that program, by its place, whatever the ids.
        for (size_t n : {size_t(1), size_t(2), size_t(11)}) {
            // The third row is below the view until the list scrolls.
            a.RunOnUi([&] { Grid()->ScrollToItem(static_cast<int>(n / 5)); });
            MoveTo(a, page, Centre(PlaceOf(a, &PictureElement, n)));
            ClickAt(a, page, Centre(PlaceOf(a, &Button, n)));
            ASSERT_FALSE(pagetest::ShellOpens().empty()) << n;
            EXPECT_EQ(programs[n].url, pagetest::ShellOpens().back()) << n;
        }
        EXPECT_EQ(3u, pagetest::ShellOpens().size());
        // An address that is no web page is never handed to the shell.
        a.RunOnUi([&] { Grid()->ScrollToItem(0); });
        MoveTo(a, page, Centre(PlaceOf(a, &PictureElement, kNotAWebPage)));
        ClickAt(a, page, Centre(PlaceOf(a, &Button, kNotAWebPage)));
        EXPECT_EQ(3u, pagetest::ShellOpens().size());
    });
}

TEST_F(SoftwarePage, SecondCatalogueMessageLeavesTheGridAsBuilt) {
    ReadCatalogue(GridPrograms());
    OpenPage();
    RunScript([&](UiAgent& a) {
        HWND page = a.WaitForHost(kPage);
        BuildGrid(a);
        CVxWindow* first = NULL;
        a.RunOnUi([&] { first = Cell(0); });
        LRESULT second = 0;
        a.RunOnUi([&] { second = SendMessageW(page, WM_VL_SOFTLIST_READY, 0, 0); });
        EXPECT_EQ(E_FAIL, static_cast<HRESULT>(second));
        a.RunOnUi([&] {
            EXPECT_EQ(first, Cell(0));
            EXPECT_EQ(3, Grid()->GetItemCount());
        });
    });
}

// Pictures that take minutes; the page goes while they are on the way, and
// again, and again.
TEST_F(SoftwarePage, PageEndsWhilePicturesAreStillDownloading) {
    std::vector<CatalogueProgram> programs;
    for (int n = 0; n < 8; ++n) {
        CatalogueProgram program;
        program.id = 100 + n;
        program.title.Format(L"慢%d", n);
        program.url = L"http://soft.example/slow";
        program.picUrl = pagetest::ServerUrl(L"fault/slow/20000/pages/pic/large.bin");
        programs.push_back(program);
    }
    ReadCatalogue(programs);
    for (int round = 0; round < 4; ++round) {
        OpenPage();
        RunScript([&](UiAgent& a) {
            a.WaitForHost(kPage);
            BuildGrid(a);
            // A picture is on the way: part of it is on disk (the
            // downloader's work file beside the picture).
            CStringW first;
            first.Format(L"%s\\%d.png.part", m_icons.GetString(), programs[0].id);
            EXPECT_TRUE(a.WaitUntil([&] { return httptest::FileSize(first) > 0; }, 20000));
        });
        VLSoftwareDlg::DestroyInstance();
        m_frame.reset();
        // What a late callback would have posted finds no page.
        MSG message;
        while (PeekMessageW(&message, NULL, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
}

// Pictures that arrive whole but cannot be shown: an error page's HTML and
// a picture cut off in its pixel data. Neither is kept; their cells show
// the default picture, as the cell of a picture the server lacks does. One
// such file already on disk from an earlier start is fetched again.
TEST_F(SoftwarePage, PictureThatCannotBeShownShowsTheDefaultAndIsFetchedAgain) {
    const std::string refetched = httptest::UniqueName("pages-refetched");
    std::vector<CatalogueProgram> programs = GridPrograms();
    programs.resize(5);
    enum { kHtml = 0, kCut = 1, kBadOnDisk = 2, kMissing = 3, kLastGood = 4 };
    programs[kHtml].picUrl = pagetest::ServerUrl(L"pages/pic/page.png");
    programs[kCut].picUrl = pagetest::ServerUrl(L"pages/pic/cut.png");
    programs[kBadOnDisk].picUrl =
        pagetest::ServerUrl(CStringW(L"fault/record/") + CStringW(refetched.c_str()) + L"/pages/pic/3.png");
    programs[kMissing].picUrl = pagetest::ServerUrl(L"pages/pic/none.png");
    ReadCatalogue(programs);
    std::string html;
    ASSERT_TRUE(httptest::HttpGetBody(pagetest::TestServerPort(), "/pages/pic/page.png", html));
    ASSERT_TRUE(pagetest::MakeFolders(m_icons));
    CStringW badOnDisk;
    badOnDisk.Format(L"%s\\%d.png", m_icons.GetString(), programs[kBadOnDisk].id);
    ASSERT_TRUE(testbed::WriteFileBytes(badOnDisk, html.data(), html.size()));
    OpenPage();

    RunScript([&](UiAgent& a) {
        HWND page = a.WaitForHost(kPage);
        BuildGrid(a);
        // The pictures are fetched in the cells' order: once the last
        // one is shown, every earlier one has been dealt with.
        EXPECT_TRUE(a.WaitUntil(
            [&] { return Picture(kLastGood) && !Picture(kLastGood)->GetFilePath().IsEmpty(); }, 30000));
        for (size_t n : {size_t(kHtml), size_t(kCut)}) {
            CStringW file;
            file.Format(L"%s\\%d.png", m_icons.GetString(), programs[n].id);
            EXPECT_FALSE(httptest::FileExists(file)) << n;
        }
        a.RunOnUi([&] { pagetest::SaveShot(page, L"software_grid_bad_pictures"); });
        COLORREF shown[5];
        for (size_t n = 0; n < 5; ++n) {
            const POINT centre = Centre(PlaceOf(a, &PictureElement, n));
            a.RunOnUi([&] { shown[n] = pagetest::PrintedPixel(page, centre.x, centre.y); });
        }
        for (int picture = 1; picture <= kPrograms; ++picture)
            EXPECT_NE(pagetest::PictureColour(picture), shown[kMissing]);
        EXPECT_EQ(shown[kMissing], shown[kHtml]);
        EXPECT_EQ(shown[kMissing], shown[kCut]);
        EXPECT_EQ(pagetest::PictureColour(3), shown[kBadOnDisk]);
        EXPECT_EQ(pagetest::PictureColour(5), shown[kLastGood]);
    });
    // Fetched once: its length query and its body.
    EXPECT_EQ(2, httptest::RecordCount(refetched));
}

// The pictures served as 6000 x 6000 PNGs (some 100 KB each as files, 144
// MB each decoded): none is kept or decoded on the interface thread; their
// cells show the default picture, as the cell of a picture the server lacks
// does. One such file already on disk from an earlier start is fetched
// again; a picture of 1024 x 1024, the largest the page takes, is shown.
TEST_F(SoftwarePage, PictureBeyondTheSizeBoundShowsTheDefaultAndIsFetchedAgain) {
    const std::string refetched = httptest::UniqueName("pages-big-refetched");
    std::vector<CatalogueProgram> programs = GridPrograms();
    enum { kFirstBig = 0, kLastBig = 6, kMissing = 7, kBigOnDisk = 8, kAtBound = 9, kLastGood = 11 };
    for (int n = kFirstBig; n <= kLastBig; ++n) programs[n].picUrl = pagetest::ServerUrl(L"pages/pic/big.png");
    programs[kMissing].picUrl = pagetest::ServerUrl(L"pages/pic/none.png");
    programs[kBigOnDisk].picUrl =
        pagetest::ServerUrl(CStringW(L"fault/record/") + CStringW(refetched.c_str()) + L"/pages/pic/9.png");
    programs[kAtBound].picUrl = pagetest::ServerUrl(L"pages/pic/bound.png");
    ReadCatalogue(programs);
    std::string big;
    ASSERT_TRUE(httptest::HttpGetBody(pagetest::TestServerPort(), "/pages/pic/big.png", big));
    ASSERT_TRUE(pagetest::MakeFolders(m_icons));
    CStringW bigOnDisk;
    bigOnDisk.Format(L"%s\\%d.png", m_icons.GetString(), programs[kBigOnDisk].id);
    ASSERT_TRUE(testbed::WriteFileBytes(bigOnDisk, big.data(), big.size()));
    OpenPage();

    RunScript([&](UiAgent& a) {
        HWND page = a.WaitForHost(kPage);
        BuildGrid(a);
        // The pictures are fetched in the cells' order: once the last one
        // is shown, every earlier one has been dealt with.
        EXPECT_TRUE(a.WaitUntil(
            [&] { return Picture(kLastGood) && !Picture(kLastGood)->GetFilePath().IsEmpty(); }, 60000))
            << "the last picture did not arrive";
        for (int n = kFirstBig; n <= kLastBig; ++n) {
            CStringW file;
            file.Format(L"%s\\%d.png", m_icons.GetString(), programs[n].id);
            EXPECT_FALSE(httptest::FileExists(file)) << n;
            CStringW shownPath;
            a.RunOnUi([&] { shownPath = PicturePath(n); });
            EXPECT_TRUE(shownPath.IsEmpty()) << n;
        }
        a.RunOnUi([&] { pagetest::SaveShot(page, L"software_grid_big_pictures"); });
        COLORREF shown[10];
        for (size_t n = 0; n < 10; ++n) {
            const POINT centre = Centre(PlaceOf(a, &PictureElement, n));
            a.RunOnUi([&] { shown[n] = pagetest::PrintedPixel(page, centre.x, centre.y); });
        }
        for (int picture = 1; picture <= kPrograms; ++picture)
            EXPECT_NE(pagetest::PictureColour(picture), shown[kMissing]);
        EXPECT_NE(RGB(0x30, 0xA0, 0x50), shown[kMissing]);
        for (int n = kFirstBig; n <= kLastBig; ++n) EXPECT_EQ(shown[kMissing], shown[n]) << n;
        EXPECT_EQ(pagetest::PictureColour(9), shown[kBigOnDisk]);
        EXPECT_EQ(pagetest::PictureColour(10), shown[kAtBound]);
    });
    // The picture on disk was fetched again: its length query and its body.
    EXPECT_EQ(2, httptest::RecordCount(refetched));
}

}  // namespace
