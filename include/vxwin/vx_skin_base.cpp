/*
 * Gives the optional drawing calls empty bodies and the queries neutral answers, so a skin
 * overrides just what its recipe supports; one that keeps these defaults reports a 0 x 0 size and
 * no picture.
 */
#include "vx_skin_base.h"

void CVxSkinBase::DrawWithAttributes(Gdiplus::Graphics*, const RECT*, const RECT*, Gdiplus::ImageAttributes*) {}

void CVxSkinBase::DrawParallelogram(HDC, const POINT*, const RECT*) {}

void CVxSkinBase::DrawPartAlpha(HDC, const RECT*, const RECT*, BYTE) {}

void CVxSkinBase::DrawPart(HDC, const RECT*, const RECT*) {}

void CVxSkinBase::DrawTiled(HDC, const RECT*) {}

void CVxSkinBase::DrawPartGray(HDC, const RECT*, const RECT*) {}

void CVxSkinBase::DrawFlipped(HDC, RECT) {}

SIZE CVxSkinBase::GetSkinSize() {
    SIZE none = {0, 0};
    return none;
}

BOOL CVxSkinBase::IsStateIndependent() { return TRUE; }

BOOL CVxSkinBase::PrepareImage() { return FALSE; }
