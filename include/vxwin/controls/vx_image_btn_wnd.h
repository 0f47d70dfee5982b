// "imgbtn": an image with state faces, a centred icon, a mask over the
// icon while the button is neither checked nor hovered, and a caption.
// Buttons of one group act as toggles of which at most one is on.
#pragma once

#include "vx_image_wnd.h"

class CVxImageBtnWnd : public CVxImageWnd {
public:
    VX_DECLARE_TAG(CVxImageBtnWnd, "imgbtn")

    BOOL NeedRedrawWhenStateChange() override { return TRUE; }
    BOOL ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // The face drawn: while the group has a checked member, 2 for the checked
    // (or pushed) one, else 1 hovered, else 0 -- a disabled button still
    // shows its disabled face.
    DWORD FaceState() const;

protected:
    void Paint(HDC dc) override;

private:
    // A release inside the button: a checked button turns off, any other
    // becomes the group's checked member. A release outside is no click.
    void OnButtonUp(LPARAM point);
};
