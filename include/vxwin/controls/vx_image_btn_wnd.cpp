/*
 * Paints a button in layers, face, icon, mask and caption in that order, between BeginDraw and
 * EndDraw, with OnPaint after them. Releasing the left button inside it checks it in its group, or
 * unchecks it if it was checked; those state bits then choose the face and hide the mask. Without
 * a group a release changes nothing.
 */
#include "vx_image_btn_wnd.h"

#include <windowsx.h>

#include "vxwin/vx_text_draw.h"
#include "vxwin/vx_window_registry.h"

BOOL CVxImageBtnWnd::ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message != WM_LBUTTONUP) return CVxImageWnd::ProcessMessage(window, message, wParam, lParam, result);
    SetMessageHandled(TRUE);
    OnButtonUp(lParam);
    result = 0;
    return TRUE;
}

DWORD CVxImageBtnWnd::FaceState() const {
    // Once the group has a checked item, a checked or pushed button shows index 2. Otherwise, or
    // when disabled, the usual index applies, which ignores the checked bit.
    if (!m_group.IsEmpty() && !IsDisabled(TRUE) && VxWindowRegistry::Instance().GetCheckedGroupItem(m_group, NULL)) {
        const DWORD state = GetState();
        if (state & (VX_STATE_CHECKED | VX_STATE_PUSHED)) return 2;
        return (state & VX_STATE_HOVER) ? 1 : 0;
    }
    return VxSkinStateIndex(*this);
}

void CVxImageBtnWnd::Paint(HDC dc) {
    VxTextDrawState state;
    BeginDraw(dc, &state);
    const VxElementBox box(*this);

    if (CVxSkinBase* face = Skin()) face->Draw(dc, box.rect, FaceState());

    if (CVxSkinBase* icon = VxFindSkin(m_icon)) {
        const SIZE size = icon->GetSkinSize();
        RECT iconRect;
        iconRect.left = box.rect.left + (box.width - size.cx) / 2;
        // A positive icon top replaces the vertical centring. Centred, an icon 32 high in a box of
        // 100 starts 34 down.
        iconRect.top = box.rect.top + (m_iconTop > 0 ? m_iconTop : (box.height - size.cy) / 2);
        iconRect.right = iconRect.left + size.cx;
        iconRect.bottom = iconRect.top + size.cy;
        icon->Draw(dc, iconRect, 0);
        CVxSkinBase* mask = VxFindSkin(m_mask);
        // The mask covers the whole box, not just the icon, and is drawn only over an icon that
        // was found.
        if (mask && !(GetState() & (VX_STATE_CHECKED | VX_STATE_HOVER))) mask->Draw(dc, box.rect, 0);
    }

    if (!m_caption.IsEmpty()) {
        RECT captionRect = box.rect;
        captionRect.top += m_captionTop;
        SIZE extent = {0, 0};
        GetTextExtentPoint32W(dc, m_caption, m_caption.GetLength(), &extent);
        captionRect.bottom = captionRect.top + extent.cy;
        // A caption 80 wide in a box of 60 gets 10 more pixels on each side, so it stays centred
        // and is not cut to the box.
        if (extent.cx > box.width) {
            const int widen = (extent.cx - box.width) / 2;
            captionRect.left -= widen;
            captionRect.right += widen;
        }
        DrawTextYaHeiAdjusted(dc, m_caption, m_caption.GetLength(), &captionRect, DT_SINGLELINE | DT_CENTER, FALSE,
                              ::GetTextColor(dc), 0);
    }
    EndDraw(dc, &state);
    OnPaint(dc);
}

void CVxImageBtnWnd::OnButtonUp(LPARAM lParam) {
    if (m_group.IsEmpty()) return;
    const POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const VxElementBox box(*this);
    // A press can end outside the button; such a release leaves the check as it is.
    if (!PtInRect(&box.rect, point)) return;
    if (IsChecked()) {
        ModifyState(0, VX_STATE_CHECKED);
    } else {
        VxWindowRegistry::Instance().CheckGroupItem(this, m_group, NULL);
    }
}
