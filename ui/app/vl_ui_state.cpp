/*
 * Builds the single state holder on demand and reports each change of state to the registered
 * window.
 */
#include "vl_ui_state.h"

#include "vl_messages.h"

namespace {
VLUIState* g_uiState = NULL;
}

VLUIState* VLUIState::GetInstance() {
    if (!g_uiState) g_uiState = new VLUIState();
    return g_uiState;
}

void VLUIState::ReleaseInstance() {
    VLUIState* state = g_uiState;
    g_uiState = NULL;
    delete state;
}

void VLUIState::SetState(int state) {
    if (state == m_state) return;
    // Stored before the send, so a handler that asks sees the new state.
    m_state = state;
    if (m_notifyWindow) SendMessageW(m_notifyWindow, WM_VL_UISTATE_CHANGED, static_cast<WPARAM>(state), 0);
}
