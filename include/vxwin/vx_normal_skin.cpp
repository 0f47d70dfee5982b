/*
 * Draws a picture from the skin pool, in pieces, parts, tiles or grey, at one constant alpha.
 * SetAttribute only stores values; PrepareImage of the PNG or JPG class then fetches the bitmap
 * through LoadSkinBitmap, and the drawing methods paint nothing until one is there. m_loaded ends
 * the loading attempts, so attributes set after a successful load do not fetch another picture.
 */
#include "vx_normal_skin.h"

#include "vx_attribute_table.h"
#include "vx_module_folder.h"
#include "vx_skin_pool.h"

// The program folder has to end in a backslash, since none is added here.
CString SkinConfigPath() { return VxGetProgramFolder() + L"data\\skin\\skincfg.ini"; }

CVxNormalSkin::CVxNormalSkin() : m_alpha(255), m_sourceId(0), m_geometry(), m_flip(0), m_greyMade(FALSE) {}

HRESULT CVxNormalSkin::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxSkinBase::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;

    if (name == "file") {
        m_fileName = value;
        return S_OK;
    }
    if (name == "extern_alpha_key") {
        m_alphaKey = value;
        return S_OK;
    }
    // The table holds addresses of this object's members, so it is built on each call and cannot
    // be static.
    const VxNumberAttribute numbers[] = {
        {"src", &m_sourceId},
        {"subwidth", &m_geometry.subImageWidth},
        {"left", &m_geometry.left},
        {"top", &m_geometry.top},
        {"alpha", &m_alpha},
        {"margin_left", &m_geometry.marginLeft},
        {"margin_right", &m_geometry.marginRight},
        {"margin_top", &m_geometry.marginTop},
        {"margin_bottom", &m_geometry.marginBottom},
        {"flip", &m_flip},
        {"middle_tile", &m_geometry.tileMiddle},
    };
    return SetNumberAttribute(name, value, numbers) ? S_OK : E_FAIL;
}

BOOL CVxNormalSkin::LoadSkinBitmap(const wchar_t* type) {
    // The file name is in the ANSI code page, as the layouts were written.
    m_loaded = VxSkinPool::Instance().GetBitmap(static_cast<UINT>(m_sourceId), CString(m_fileName.GetString()),
                                                m_bitmap, type);
    return m_loaded;
}

BOOL CVxNormalPngSkin::PrepareImage() {
    if (!m_loaded) {
        LoadSkinBitmap(L"png");
        // Read only until the bitmap has loaded, so later edits of the ini file go unnoticed. The
        // value replaces the one from the "alpha" attribute, and a missing entry gives 255.
        if (!m_alphaKey.IsEmpty()) {
            m_alpha = static_cast<int>(GetPrivateProfileIntW(L"alpha", ATL::ToWide(m_alphaKey, CP_ACP), 255,
                                                             SkinConfigPath()));
        }
    }
    return TRUE;
}

BOOL CVxNormalJPGSkin::PrepareImage() {
    if (!m_loaded) LoadSkinBitmap(L"jpg");
    return TRUE;
}

void CVxNormalSkin::Draw(HDC dc, RECT rect, DWORD state) {
    if (!m_loaded || m_bitmap.IsEmpty()) return;
    DrawSkinPieces(dc, rect, state, m_bitmap, m_geometry, static_cast<BYTE>(m_alpha), VX_PIECES_FILE);
}

void CVxNormalSkin::DrawPartAlpha(HDC dc, const RECT* destination, const RECT* source, BYTE alpha) {
    if (m_bitmap.IsEmpty() || !destination || !source) return;
    AlphaBlendBitmap(dc, destination->left, destination->top, destination->right - destination->left,
                     destination->bottom - destination->top, m_bitmap, source->left, source->top,
                     source->right - source->left, source->bottom - source->top, alpha);
}

void CVxNormalSkin::DrawPart(HDC dc, const RECT* destination, const RECT* source) {
    DrawPartAlpha(dc, destination, source, static_cast<BYTE>(m_alpha));
}

void CVxNormalSkin::DrawTiled(HDC dc, const RECT* rect) {
    if (m_bitmap.IsEmpty() || !rect) return;
    const int width = m_bitmap.GetWidth(), height = m_bitmap.GetHeight();
    const int Rw = rect->right - rect->left, Rh = rect->bottom - rect->top;
    // Only whole tiles are drawn: a picture 30 wide in a rectangle 100 wide lands at 0, 30 and 60,
    // and the last 10 columns stay as they were.
    for (int y = 0; y + height <= Rh; y += height) {
        for (int x = 0; x + width <= Rw; x += width) {
            AlphaBlendBitmap(dc, rect->left + x, rect->top + y, width, height, m_bitmap, 0, 0, width, height,
                             static_cast<BYTE>(m_alpha));
        }
    }
}

// The grey copy is made on first use and kept for later calls. If it cannot be created nothing is
// drawn, and the next call tries again.
void CVxNormalSkin::DrawPartGray(HDC dc, const RECT* destination, const RECT* source) {
    if (m_bitmap.IsEmpty() || !destination || !source) return;
    if (!m_greyMade) {
        if (!m_grey.Create(m_bitmap.GetWidth(), m_bitmap.GetHeight())) return;
        m_grey.Clear();
        // Copied at full alpha, because m_alpha is applied when the grey picture is drawn below;
        // using it here as well would fade the picture twice.
        m_grey.BlendFrom(0, 0, m_bitmap.GetWidth(), m_bitmap.GetHeight(), m_bitmap, 0, 0, m_bitmap.GetWidth(),
                         m_bitmap.GetHeight(), 255);
        MakeGrey(m_grey);
        m_greyMade = TRUE;
    }
    AlphaBlendBitmap(dc, destination->left, destination->top, destination->right - destination->left,
                     destination->bottom - destination->top, m_grey, source->left, source->top,
                     source->right - source->left, source->bottom - source->top, static_cast<BYTE>(m_alpha));
}

// With "subwidth" set, the width is that of one sub-image: a 90 x 20 picture with subwidth 30
// answers 30 x 20.
SIZE CVxNormalSkin::GetSkinSize() {
    SIZE size = {m_geometry.subImageWidth ? m_geometry.subImageWidth : m_bitmap.GetWidth(), m_bitmap.GetHeight()};
    return size;
}

void CVxNormalSkin::DrawPartToGraphics(Gdiplus::Graphics*, const RECT*, const RECT*) {}
