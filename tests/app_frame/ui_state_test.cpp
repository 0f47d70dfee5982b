// The UI state holder: one message per change, none for a repeat, none
// without a window.
#include <gtest/gtest.h>

#include <vector>

#include "vl_messages.h"
#include "vl_ui_state.h"

namespace {

// Holds the wParam of each state message in order of arrival. It is a global because Recorder is a
// plain callback with no object to write to.
std::vector<WPARAM> g_seen;

LRESULT CALLBACK Recorder(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_VL_UISTATE_CHANGED) {
        g_seen.push_back(wParam);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

TEST(UIState, ChangesAreSentRepeatsAreNot) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = Recorder;
    wc.lpszClassName = L"UIStateRecorder";
    RegisterClassW(&wc);
    HWND window = CreateWindowW(L"UIStateRecorder", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
    ASSERT_TRUE(window != NULL);
    g_seen.clear();

    VLUIState* state = VLUIState::GetInstance();
    EXPECT_EQ(0, state->GetState());
    state->SetState(VLUIState::Checking);  // no window yet: stored only
    EXPECT_TRUE(g_seen.empty());
    EXPECT_EQ(1, state->GetState());

    state->SetNotifyWindow(window);
    // The call made without a window already stored Checking (1), so this one is a repeat and
    // sends nothing. The first message is therefore Downloading (2), followed by Checking (1) and
    // RebootPrompt (3).
    state->SetState(VLUIState::Checking);
    state->SetState(VLUIState::Downloading);
    state->SetState(VLUIState::Downloading);
    state->SetState(VLUIState::Checking);
    state->SetState(VLUIState::RebootPrompt);
    const std::vector<WPARAM> expected = {2, 1, 3};
    EXPECT_EQ(expected, g_seen);

    VLUIState::ReleaseInstance();
    VLUIState::ReleaseInstance();  // nothing to release
    // After a release GetInstance starts afresh with state 0 and no window. The last release below
    // drops that new instance too, so nothing carries over into another test.
    EXPECT_EQ(0, VLUIState::GetInstance()->GetState());
    EXPECT_TRUE(VLUIState::GetInstance()->GetNotifyWindow() == NULL);
    VLUIState::ReleaseInstance();
    DestroyWindow(window);
}
