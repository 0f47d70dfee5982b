// "dlgbtnEx2": a dialog button whose background is its style's skin in the
// button's state, with its children drawn over it.
#pragma once

#include "vxwin/vx_dialog_button.h"

class CVxDlgBtnEx2 : public CVxDialogButton {
public:
    VX_DECLARE_TAG(CVxDlgBtnEx2, "dlgbtnEx2")

    void DrawBackground(HDC dc) override;
};
