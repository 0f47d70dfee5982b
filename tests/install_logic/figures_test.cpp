// The download step's figures, worked out from the downloader's events.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "install/download_figures.h"
#include "vxwin/vx_string_table.h"

using namespace install_flow;

namespace {

// Checks how download and digest events become the texts and bar value of the download step. The
// tests feed hand-made events to DownloadFigures, which writes through the view interface; the
// recording view keeps the latest text of an item and the order of the writes, so a test sees both
// the result and whether something was written again. DownloadFigures remembers the previous
// event, so the first one after Reset acts differently from the next. The time, per-mille and path
// helpers are also tested on their own.
class RecordingView : public IDownloadFiguresView {
public:
    void SetFigureText(UINT item, const CString& text) override {
        texts[item] = text;
        changed.push_back(item);
    }
    void SetBarValue(int perMille) override {
        bar = perMille;
        changed.push_back(ITEM_DOWNLOAD_BAR);
    }
    std::string Text(UINT item) const {
        std::map<UINT, CString>::const_iterator found = texts.find(item);
        // A text never written reads as <unset>, which keeps it apart from one written as empty.
        // UTF-8 lets the result be compared with the narrow literals in the tests.
        return found == texts.end() ? std::string("<unset>") : std::string(CW2A(found->second, CP_UTF8));
    }
    std::map<UINT, CString> texts;
    std::vector<UINT> changed;
    // Outside 0 to 1000, so a bar never set cannot pass for a real value.
    int bar = -1;
};

velmarch::DownloadProgressEvent Progress(LONGLONG total, LONGLONG done, double speed,
                                         const wchar_t* path = L"D:\\Brenvox\\Ghost\\t.GHO") {
    velmarch::DownloadProgressEvent event;
    event.progress.total = total;
    event.progress.done = done;
    event.progress.speed = speed;
    velmarch::CopyEventPath(event.path, path);
    return event;
}

class Figures : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(VxString::Instance().LoadStrings(60002)); }
    // Reset itself writes to the view, so the list is cleared after it; otherwise its writes would
    // count as the work of the test's events.
    void SetUp() override { figures.Reset(); view.changed.clear(); }

    RecordingView view;
    // Built from view, so view must stay declared above it: members are constructed in declaration
    // order.
    DownloadFigures figures{view};
};

}  // namespace

// The time is remaining / speed in whole seconds, rounded down: 1999 / 1000 gives 1. Nothing left,
// no speed or a negative remainder gives zero time. Hours do not wrap at 24 and may take three
// digits: 360,000 seconds is 100:00:00.
TEST(RemainingTime, HoursMinutesAndSeconds) {
    struct Case {
        LONGLONG remaining, speed;
        const wchar_t* expected;
    } cases[] = {
        {0, 1000, L"00:00:00"},        {1000, 0, L"00:00:00"},          {-5, 10, L"00:00:00"},
        {3725, 1, L"01:02:05"},        {360000LL * 1000, 1000, L"100:00:00"}, {59, 1, L"00:00:59"},
        {36000, 1, L"10:00:00"},       {1999, 1000, L"00:00:01"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.expected), FormatRemainingTime(c.remaining, c.speed)) << c.remaining << " / " << c.speed;
}

TEST(PerMille, IntegerPartOfTheThousandths) {
    EXPECT_EQ(15, PerMilleOf(15, 1000));
    EXPECT_EQ(370, PerMilleOf(370, 1000));
    EXPECT_EQ(333, PerMilleOf(1, 3));
    EXPECT_EQ(1000, PerMilleOf(5, 5));
    EXPECT_EQ(0, PerMilleOf(5, 0));
    // 2^62 of 2^63 - 1 is just over half. Multiplying by 1000 first would overflow 64 bits, so the
    // calculation has to avoid that.
    EXPECT_EQ(500, PerMilleOf(4611686018427387904LL, 9223372036854775807LL));
}

TEST_F(Figures, FirstProgressLeavesThePercentageAlone) {
    figures.OnProgress(Progress(1000000, 370000, 1310720.0));
    EXPECT_EQ("1.25 MB/s", view.Text(ITEM_DOWNLOAD_SPEED));
    // 370000 / 1024 = 361.33; the speed above is 1310720 / 1048576 = 1.25.
    EXPECT_EQ("361.33 KB", view.Text(ITEM_DOWNLOAD_DONE));
    EXPECT_EQ("00:00:00", view.Text(ITEM_DOWNLOAD_TIME_LEFT));  // 630000 bytes at 1.25 MB/s: under a second
    EXPECT_EQ("正在下载文件：", view.Text(ITEM_DOWNLOAD_PHASE));
    EXPECT_EQ("D:\\Brenvox\\Ghost\\t.GHO", view.Text(ITEM_DOWNLOAD_PATH));
    EXPECT_EQ("0 %", view.Text(ITEM_DOWNLOAD_PERCENT));  // from Reset
    EXPECT_EQ(kLeastBarPerMille, view.bar);
    // The text "0 %" alone would not show who wrote it; the list, cleared after Reset, proves that
    // this event did not.
    for (UINT item : view.changed) EXPECT_NE(ITEM_DOWNLOAD_PERCENT, item);
    for (UINT item : view.changed) EXPECT_NE(static_cast<UINT>(ITEM_DOWNLOAD_BAR), item);
}

TEST_F(Figures, PercentageAndBarFollowTheThousandths) {
    figures.OnProgress(Progress(1000000, 1000, 100.0));
    // The second event is the first that may move the percentage. 15000 of 1000000 is 15
    // thousandths, shown as 1 %, while the bar is held at its minimum.
    figures.OnProgress(Progress(1000000, 15000, 100.0));
    EXPECT_EQ("1 %", view.Text(ITEM_DOWNLOAD_PERCENT));
    EXPECT_EQ(kLeastBarPerMille, view.bar) << "the bar never goes below 20 thousandths";
    // 985000 bytes at 100 a second are 9850 seconds: 2 h, 44 min, 10 s.
    EXPECT_EQ("02:44:10", view.Text(ITEM_DOWNLOAD_TIME_LEFT));
    figures.OnProgress(Progress(1000000, 370000, 100.0));
    EXPECT_EQ("37 %", view.Text(ITEM_DOWNLOAD_PERCENT));
    EXPECT_EQ(370, view.bar);
}

TEST_F(Figures, UnchangedSpeedAndBytesAreNotWrittenAgain) {
    figures.OnProgress(Progress(1000, 100, 50.0));
    view.changed.clear();
    figures.OnProgress(Progress(1000, 100, 50.0));
    for (UINT item : view.changed) {
        EXPECT_NE(ITEM_DOWNLOAD_SPEED, item);
        EXPECT_NE(ITEM_DOWNLOAD_DONE, item);
        EXPECT_NE(ITEM_DOWNLOAD_PERCENT, item);
    }
    // The time left may be written again, since the loop does not exclude it: 900 / 50 = 18
    // seconds.
    EXPECT_EQ("00:00:18", view.Text(ITEM_DOWNLOAD_TIME_LEFT));
    figures.OnProgress(Progress(1000, 200, 60.0));
    EXPECT_EQ("60.00 B/s", view.Text(ITEM_DOWNLOAD_SPEED));
    EXPECT_EQ("200.00 B", view.Text(ITEM_DOWNLOAD_DONE));
}

TEST_F(Figures, ResetForgetsTheLastTransfer) {
    figures.OnProgress(Progress(1000, 500, 50.0));
    // A second event, so that there is a percentage and a previous value for Reset to forget.
    figures.OnProgress(Progress(1000, 600, 50.0));
    figures.Reset();
    EXPECT_EQ("0.00 B", view.Text(ITEM_DOWNLOAD_DONE));
    EXPECT_EQ("0.00 MB/s", view.Text(ITEM_DOWNLOAD_SPEED));
    EXPECT_EQ("0 %", view.Text(ITEM_DOWNLOAD_PERCENT));
    EXPECT_EQ("00:00:00", view.Text(ITEM_DOWNLOAD_TIME_LEFT));
    EXPECT_EQ(kLeastBarPerMille, view.bar);
    view.changed.clear();
    figures.OnProgress(Progress(1000, 700, 50.0));
    for (UINT item : view.changed) EXPECT_NE(ITEM_DOWNLOAD_PERCENT, item) << "compared with nothing again";
}

TEST_F(Figures, DigestProgressMovesOnlyTheBar) {
    figures.ShowPhase(TRUE, L"D:\\Brenvox\\Ghost\\t.GHO");
    EXPECT_EQ("正在校验文件：", view.Text(ITEM_DOWNLOAD_PHASE));
    velmarch::MD5CheckEvent event;
    event.progress.total = 0;
    event.progress.done = 10;
    view.changed.clear();
    figures.OnDigestProgress(event);
    EXPECT_TRUE(view.changed.empty()) << "no total: no valid thousandths";
    event.progress.total = 1000;
    // 19 thousandths lies just under the bar's minimum of 20, so nothing is written.
    event.progress.done = 19;
    figures.OnDigestProgress(event);
    EXPECT_TRUE(view.changed.empty());
    event.progress.done = 640;
    figures.OnDigestProgress(event);
    EXPECT_EQ(640, view.bar);
    // One write, the bar's: the percentage text stays as it was during the digest check.
    ASSERT_EQ(1u, view.changed.size());
}

TEST_F(Figures, TransferPhaseRestartsThePercentage) {
    figures.ShowPhase(FALSE, L"D:\\x.GHO");
    EXPECT_EQ("0 %", view.Text(ITEM_DOWNLOAD_PERCENT));
    EXPECT_EQ("正在下载文件：", view.Text(ITEM_DOWNLOAD_PHASE));
    EXPECT_EQ("D:\\x.GHO", view.Text(ITEM_DOWNLOAD_PATH));
    EXPECT_EQ(kLeastBarPerMille, view.bar);
}

TEST_F(Figures, ImageTitleAndSize) {
    velmarch::SystemImageInfo image;
    image.tinyTitle = L"Win10 64位";
    image.size = 4294967296LL;
    figures.ShowImage(image);
    EXPECT_EQ("Win10 64位", view.Text(ITEM_DOWNLOAD_TITLE));
    // 4294967296 is 4 * 1024^3.
    EXPECT_EQ("4.00 GB", view.Text(ITEM_DOWNLOAD_SIZE));
}

TEST(EventPath, UnterminatedFieldEndsAtItsSize) {
    velmarch::DownloadProgressEvent event;
    // Fills the whole array and leaves no terminator, so the reader has to stop at the array's
    // size instead of searching for a zero.
    for (int i = 0; i < velmarch::kEventPathUnits; ++i) event.path[i] = L'a';
    EXPECT_EQ(velmarch::kEventPathUnits, EventPathText(event.path).GetLength());
}
