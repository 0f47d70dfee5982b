/*
 * Paints elements from pictures and icons that are not registered skins. A file path is only
 * stored when set; decoding waits for a paint, and both the bitmap and a refusal are kept, so that
 * a bad file is not decoded and logged at each paint. DrawFile reports whether it drew, which lets
 * the storageimageex element fall back on a skin. The two icon elements share their drawing but
 * differ in ownership: one loads its icons and spares shared ones, the other destroys a
 * handed-over icon only if it took it as owned.
 */
#include "vx_file_images.h"

#include "system/async_log.h"
#include "vxwin/vx_attribute_table.h"
#include "vxwin/vx_hex.h"
#include "vxwin/vx_picture_file.h"

namespace {

void DrawHeldIcon(HDC dc, const CVxWindow& element, HICON icon) {
    if (!icon) return;
    const VxElementBox box(element);
    // The icon is stretched to the element's box, whatever size it was loaded at.
    DrawIconEx(dc, box.rect.left, box.rect.top, icon, box.width, box.height, 0, NULL, DI_NORMAL);
}

}  // namespace

bool VxDrawPicturePart(HDC dc, Gdiplus::Image& picture, const RECT& target, int x, int y, int width, int height) {
    Gdiplus::Graphics graphics(dc);
    const Gdiplus::Rect into(target.left, target.top, target.right - target.left, target.bottom - target.top);
    // UnitPixel makes the source rectangle count in the picture's own pixels, whatever resolution
    // the picture states.
    return graphics.DrawImage(&picture, into, x, y, width, height, Gdiplus::UnitPixel) == Gdiplus::Ok;
}

int VxWrapFrame(int sub, int count) {
    // No frames means frame 0, and the remainder below never divides by zero.
    if (count <= 0) return 0;
    // The remainder takes the sign of sub: with a count of 4, a sub of 9 gives 1, while -1 gives
    // -1 and becomes 3 once the count is added.
    const int frame = sub % count;
    return frame < 0 ? frame + count : frame;
}

// -- memimage ----------------------------------------------------------------

HRESULT CVxMemoryImage::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxPaintedElement::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;
    if (name != "mempointer") return E_FAIL;
    g_log.PrintA("<failed> memimage: attribute mempointer \"%s\" ignored; pictures are handed over by SetImage",
                 value.GetString());
    // S_FALSE passes SUCCEEDED, so the attribute counts as known although nothing was stored.
    return S_FALSE;
}

void CVxMemoryImage::Paint(HDC dc) {
    if (!m_image) return;
    const VxElementBox box(*this);
    VxDrawPicturePart(dc, *m_image, box.rect, 0, 0, static_cast<int>(m_image->GetWidth()),
                      static_cast<int>(m_image->GetHeight()));
}

// -- storageimage ------------------------------------------------------------

HRESULT CVxStorageImage::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxPaintedElement::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;
    if (name == "filepath") {
        SetFilePath(ATL::ToWide(value, CP_UTF8));
        return S_OK;
    }
    const VxNumberAttribute numbers[] = {{"subwidth", &m_subWidth}, {"sub", &m_sub}};
    return SetNumberAttribute(name, value, numbers) ? S_OK : E_FAIL;
}

void CVxStorageImage::SetFilePath(LPCWSTR path) {
    m_filePath = path;
    _ForgetPicture();
}

void CVxStorageImage::_ForgetPicture() {
    m_picture.reset();
    // Without this, a refusal of the old file would also block the new path.
    m_refused = false;
}

Gdiplus::Bitmap* CVxStorageImage::_Picture() {
    // A kept picture comes back at once, and a refusal or an empty path gives null; none of these
    // cases touches the disk.
    if (m_picture || m_refused || m_filePath.IsEmpty()) return m_picture.get();
    // Not there yet (the software page's picture is still on its way): no
    // verdict, the next paint looks again.
    if (GetFileAttributesW(m_filePath) == INVALID_FILE_ATTRIBUTES) return NULL;
    // GDI+ must be running before a bitmap is decoded. Starting it here spares elements that never
    // find a file.
    VxEnsureGdiplus();
    VxPictureRefusal why = VX_PICTURE_OK;
    m_picture = VxLoadPictureFile(m_filePath, &why);
    if (!m_picture) {
        // Settles the verdict until the path is set again, so the log gets one line for each
        // refused file and not one for each paint.
        m_refused = true;
        g_log.PrintW(L"<failed> storageimage: %s is no picture to show (%d)", m_filePath.GetString(),
                     static_cast<int>(why));
    }
    return m_picture.get();
}

void CVxStorageImage::Paint(HDC dc) { DrawFile(dc); }

BOOL CVxStorageImage::DrawFile(HDC dc) {
    Gdiplus::Bitmap* picture = _Picture();
    if (!picture) return FALSE;
    const int width = static_cast<int>(picture->GetWidth());
    const int height = static_cast<int>(picture->GetHeight());
    const VxElementBox box(*this);
    // Whole frames only: a strip 100 wide with a subwidth of 30 has 3, and its last 10 pixels
    // belong to none. A sub of 4 then wraps to frame 1, read from x = 30. With a subwidth of zero
    // or less, or fewer than two frames, the whole picture is drawn.
    const int frames = m_subWidth > 0 ? width / m_subWidth : 0;
    if (frames <= 1) return VxDrawPicturePart(dc, *picture, box.rect, 0, 0, width, height);
    const int frame = VxWrapFrame(m_sub, frames);
    return VxDrawPicturePart(dc, *picture, box.rect, frame * m_subWidth, 0, m_subWidth, height);
}

// -- storageimageex ----------------------------------------------------------

HRESULT CVxStorageImageEx::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxStorageImage::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;
    if (name != "defaultskin") return E_FAIL;
    m_defaultSkin = value;
    return S_OK;
}

void CVxStorageImageEx::Paint(HDC dc) {
    // A file that is there but no picture to show (cut off, some other
    // content, too large) shows the default as a missing one does.
    if (DrawFile(dc)) return;
    CVxSkinBase* skin = VxFindSkin(m_defaultSkin);
    if (!skin) return;
    const SIZE size = skin->GetSkinSize();
    // The entire skin is the source, stretched over the element's box.
    const RECT source = {0, 0, size.cx, size.cy};
    const VxElementBox box(*this);
    skin->DrawPart(dc, &box.rect, &source);
}

// -- icon --------------------------------------------------------------------

CVxIconWnd::~CVxIconWnd() { ReleaseIcon(); }

BOOL CVxIconWnd::Load(const TiXmlElement* element) {
    const BOOL loaded = CVxWindow::Load(element);
    // ReloadIcon reads src, oem and size, so it runs after the base has loaded the element.
    if (loaded) ReloadIcon();
    return loaded;
}

HRESULT CVxIconWnd::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxPaintedElement::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;
    const VxNumberAttribute numbers[] = {{"src", &m_source}, {"oem", &m_oem}, {"size", &m_size}};
    return SetNumberAttribute(name, value, numbers) ? S_OK : E_FAIL;
}

void CVxIconWnd::ReleaseIcon() {
    // Only an icon from LoadImageW is destroyed. Clearing both fields afterwards makes a second
    // release harmless.
    if (m_icon && !m_iconShared) DestroyIcon(m_icon);
    m_icon = NULL;
    m_iconShared = false;
}

void CVxIconWnd::ReloadIcon() {
    ReleaseIcon();
    // Resource ids have 16 bits; the initial -1 would become 65535.
    const WORD id = LOWORD(m_source);
    if (m_oem) {
        m_icon = LoadIconW(NULL, MAKEINTRESOURCEW(id));
        m_iconShared = true;
    } else {
        m_icon = static_cast<HICON>(
            LoadImageW(GetModuleHandleW(NULL), MAKEINTRESOURCEW(id), IMAGE_ICON, m_size, m_size, LR_DEFAULTCOLOR));
    }
    // Recorded even when loading failed, so that Paint does not try a missing icon again each
    // time.
    m_loadedId = m_source;
}

LRESULT CVxIconWnd::Measure(HWND, WPARAM, LPARAM lParam) {
    SIZE* size = reinterpret_cast<SIZE*>(lParam);
    if (size) {
        size->cx = m_size;
        size->cy = m_size;
    }
    return TRUE;
}

void CVxIconWnd::Paint(HDC dc) {
    if (m_source != m_loadedId) ReloadIcon();
    DrawHeldIcon(dc, *this, m_icon);
}

// -- hicon -------------------------------------------------------------------

CVxHIcon::~CVxHIcon() {
    if (m_icon && m_owned) DestroyIcon(m_icon);
}

HRESULT CVxHIcon::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxPaintedElement::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;
    if (name == "autodel") {
        m_autoDelete = DecimalToInt(value);
        return S_OK;
    }
    if (name != "handle") return E_FAIL;
    g_log.PrintA("<failed> hicon: attribute handle \"%s\" ignored; icons are handed over by SetIcon",
                 value.GetString());
    return S_FALSE;
}

void CVxHIcon::SetIcon(HICON icon) {
    // The same handle passed again must survive, as it stays in use; only its ownership is decided
    // anew.
    if (m_icon && m_owned && m_icon != icon) DestroyIcon(m_icon);
    m_icon = icon;
    // Ownership is fixed at this moment: a later change of autodel leaves the icon held now as it
    // is.
    m_owned = m_autoDelete == 1;
}

void CVxHIcon::Paint(HDC dc) { DrawHeldIcon(dc, *this, m_icon); }
