// Moving a window with the mouse: the system's move loop runs while the left
// button is held. Under Wine that loop blocks until a key or button event
// arrives, so tests replace the call.
#pragma once

#include <windows.h>

typedef void (*WindowDragFunction)(HWND window);

// Starts the system's move of the window (WM_SYSCOMMAND SC_MOVE with the
// caption hit, 0xF012), or the replacement when one is installed.
void StartWindowDrag(HWND window);
// Installs a replacement for the move (null puts the real one back).
void SetWindowDragFunction(WindowDragFunction function);
