#include "window_drag.h"

namespace {

// SC_MOVE | HTCAPTION: the move follows the mouse until the button goes up.
const WPARAM kMoveWithMouse = 0xF012;

void RealWindowDrag(HWND window) { SendMessageW(window, WM_SYSCOMMAND, kMoveWithMouse, 0); }

WindowDragFunction g_drag = &RealWindowDrag;

}  // namespace

void StartWindowDrag(HWND window) { g_drag(window); }

void SetWindowDragFunction(WindowDragFunction function) { g_drag = function ? function : &RealWindowDrag; }
