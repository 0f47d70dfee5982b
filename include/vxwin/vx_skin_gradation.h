// "gradation": a gradient band of a given size at the start of the
// rectangle, the rest filled with the end colour.
#pragma once

#include "vx_skin_base.h"

class CVxSkinGradation : public CVxSkinBase {
public:
    VX_DECLARE_TAG(CVxSkinGradation, "gradation")

    CVxSkinGradation() : m_from(CLR_INVALID), m_to(CLR_INVALID), m_vertical(0), m_size(0) {}

    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;
    void Draw(HDC dc, RECT rect, DWORD state) override;

private:
    COLORREF m_from;
    COLORREF m_to;
    int m_vertical;
    int m_size;
};
