/*
 * Draws the style's skin over the button's whole rectangle, or the plain dialog button background
 * when the style names none.
 */
#include "vx_dlg_btn_ex2.h"

#include "vx_control_support.h"
#include "vxwin/vx_style.h"

void CVxDlgBtnEx2::DrawBackground(HDC dc) {
    const CStringA& skinName = GetStyle()->GetSkinName();
    if (skinName.IsEmpty()) {
        CVxDialogButton::DrawBackground(dc);
        return;
    }
    CVxSkinBase* skin = VxFindSkin(skinName);
    if (!skin) return;
    const VxElementBox box(*this);
    skin->Draw(dc, box.rect, VxSkinStateIndex(*this));
}
