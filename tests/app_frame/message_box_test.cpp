// The message box: its forms, its lines and its answers.
#include <gtest/gtest.h>

#include "app_support.h"
#include "vl_message_box.h"

namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    // Runs anew before each test, so no test depends on tables another one loaded.
    void SetUp() override { apptest::LoadKitTables(); }

    // Shows the box while the script looks at it and answers it.
    int ShowWith(LPCWSTR first, LPCWSTR second, int buttons, int icon, const UiAgent::Script& script) {
        // The agent starts before Show because Show returns only once the box is answered, and the
        // script is what answers it. Join is checked with EXPECT, so the answer still reaches the
        // caller when the script has failed.
        UiAgent agent;
        agent.Start(script);
        const int answer = VLMessageBox::Show(NULL, first, second, buttons, icon);
        EXPECT_TRUE(agent.Join());
        return answer;
    }
};

// The two forms are told apart by which of these panels is visible: exactly one is expected at a
// time.
const UINT kTwoPanel = 31301, kOnePanel = 31302;

}  // namespace

// With NULL as the second line, the text belongs in 31277, while 31273 and 31274, which carry a
// two-line message, stay hidden.
TEST_F(MessageBoxTest, TwoButtonsOneLine) {
    const int answer = ShowWith(L"确定要退出程序吗？", NULL, VLMessageBox::TwoButtons, VLMessageBox::IconInfo,
                                [&](UiAgent& a) {
                                    HWND box = a.WaitForHost(VLMessageBox::kLayoutId);
                                    EXPECT_TRUE(a.Visible(box, kTwoPanel));
                                    EXPECT_FALSE(a.Visible(box, kOnePanel));
                                    EXPECT_TRUE(a.Visible(box, 31277));
                                    EXPECT_FALSE(a.Visible(box, 31273));
                                    EXPECT_FALSE(a.Visible(box, 31274));
                                    EXPECT_STREQ(L"确定要退出程序吗？", a.Text(box, 31277).GetString());
                                    EXPECT_TRUE(a.Visible(box, 31272));
                                    a.AnswerMessageBox(VLMessageBox::AnswerOk);
                                });
    EXPECT_EQ(VLMessageBox::AnswerOk, answer);
}

// Given a second line, the box swaps 31277 for the pair 31273 and 31274, first line above all in
// 31273.
TEST_F(MessageBoxTest, TwoLinesCancelAndClose) {
    int answer = ShowWith(L"下载失败", L"是否重新下载？", VLMessageBox::TwoButtons, VLMessageBox::IconInfo,
                          [&](UiAgent& a) {
                              HWND box = a.WaitForHost(VLMessageBox::kLayoutId);
                              EXPECT_FALSE(a.Visible(box, 31277));
                              EXPECT_STREQ(L"下载失败", a.Text(box, 31273).GetString());
                              EXPECT_STREQ(L"是否重新下载？", a.Text(box, 31274).GetString());
                              apptest::SaveShot(a, box, L"7-message-box-two-lines");
                              a.AnswerMessageBox(VLMessageBox::AnswerCancel);
                          });
    EXPECT_EQ(VLMessageBox::AnswerCancel, answer);
    answer = ShowWith(L"下载失败", L"是否重新下载？", VLMessageBox::TwoButtons, VLMessageBox::IconInfo,
                      [&](UiAgent& a) {
                          HWND box = a.WaitForHost(VLMessageBox::kLayoutId);
                          // Here the script clicks control 1000 instead of giving an answer
                          // itself; the caller must get the same AnswerCancel as from the run
                          // before.
                          a.Click(box, 1000);
                      });
    EXPECT_EQ(VLMessageBox::AnswerCancel, answer);
}

TEST_F(MessageBoxTest, OneButtonNotice) {
    const int answer = ShowWith(L"备份完成。", NULL, VLMessageBox::OneButton, VLMessageBox::IconOk, [&](UiAgent& a) {
        HWND box = a.WaitForHost(VLMessageBox::kLayoutId);
        EXPECT_TRUE(a.Visible(box, kOnePanel));
        EXPECT_FALSE(a.Visible(box, kTwoPanel));
        EXPECT_FALSE(a.Visible(box, 31272)) << "no cancel in the one-button form";
        // The one-button form has its own control for a single line, 31278, where the two-button
        // form uses 31277.
        EXPECT_STREQ(L"备份完成。", a.Text(box, 31278).GetString());
        apptest::SaveShot(a, box, L"8-message-box-notice");
        a.AnswerMessageBox(VLMessageBox::AnswerOk);
    });
    EXPECT_EQ(VLMessageBox::AnswerOk, answer);
}

// No agent runs here, so Show must return by itself: a box that did open would wait with nobody to
// answer it. Each call has one wrong value, form 2 or icon 3, beside a valid one, so neither check
// can hide behind the other.
TEST_F(MessageBoxTest, UnknownFormOrIconEndsAtOnce) {
    EXPECT_EQ(0x0FFFFFFF, VLMessageBox::Show(NULL, L"x", NULL, 2, VLMessageBox::IconInfo));
    EXPECT_EQ(0x0FFFFFFF, VLMessageBox::Show(NULL, L"x", NULL, VLMessageBox::OneButton, 3));
    // A refused call must not leave a box counted as open.
    EXPECT_EQ(0, VLMessageBox::OpenCount());
}
