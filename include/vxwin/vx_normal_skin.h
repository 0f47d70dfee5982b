// "skinpng" and "skinjpg": a 32-bit copy from the skin pool (a file beside
// the program wins over the resource), drawn at a constant alpha. The
// "skinpng" alpha can be set per skin in data\skin\skincfg.ini.
#pragma once

#include "vx_bitmap.h"
#include "vx_skin_base.h"
#include "vx_skin_pieces.h"

class CVxNormalSkin : public CVxSkinBase {
public:
    CVxNormalSkin();

    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;
    void Draw(HDC dc, RECT rect, DWORD state) override;
    void DrawPartAlpha(HDC dc, const RECT* destination, const RECT* source, BYTE alpha) override;
    void DrawPart(HDC dc, const RECT* destination, const RECT* source) override;
    void DrawTiled(HDC dc, const RECT* rect) override;
    void DrawPartGray(HDC dc, const RECT* destination, const RECT* source) override;
    SIZE GetSkinSize() override;
    BOOL IsStateIndependent() override { return m_geometry.subImageWidth == 0; }
    virtual void DrawPartToGraphics(Gdiplus::Graphics* graphics, const RECT* destination, const RECT* source);

    int GetAlpha() const { return m_alpha; }

protected:
    // Loads the bitmap (answering whether it came); always TRUE as an answer
    // to the registry, so a picture that is not there yet is tried again.
    BOOL LoadSkinBitmap(const wchar_t* type);

    int m_alpha;
    CStringA m_alphaKey;

private:
    int m_sourceId;
    VxSkinGeometry m_geometry;
    int m_flip;
    CVxBitmap m_grey;
    BOOL m_greyMade;
    CVxBitmap m_bitmap;
    CStringA m_fileName;
};

class CVxNormalPngSkin : public CVxNormalSkin {
public:
    VX_DECLARE_TAG(CVxNormalPngSkin, "skinpng")
    BOOL PrepareImage() override;
};

class CVxNormalJPGSkin : public CVxNormalSkin {
public:
    VX_DECLARE_TAG(CVxNormalJPGSkin, "skinjpg")
    BOOL PrepareImage() override;
};

// The skin configuration beside the program.
CString SkinConfigPath();
