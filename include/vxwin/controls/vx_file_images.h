// The image elements that draw something other than a registered skin:
// a GDI+ picture the program holds ("memimage"), a picture file, whole or
// one frame of a strip ("storageimage"), a picture file with a skin to fall
// back on ("storageimageex"), and icons ("icon", "hicon").
//
// Picture and icon handles are never read from attribute text: a number in
// a layout is no proof of a live object, so "mempointer" and "handle" are
// ignored (with a log line) and the program hands them over through
// SetImage and SetIcon.
#pragma once

#include <memory>

#include "vx_control_support.h"
#include "vxwin/vx_gdiplus.h"

// Draws the source part (x, y, width, height) of picture stretched into
// target; false when GDI+ could not draw it.
bool VxDrawPicturePart(HDC dc, Gdiplus::Image& picture, const RECT& target, int x, int y, int width, int height);

// The frame of a strip to show: sub wrapped into [0, count); a negative
// sub counts back from the last frame.
int VxWrapFrame(int sub, int count);

class CVxMemoryImage : public CVxPaintedElement {
public:
    VX_DECLARE_TAG(CVxMemoryImage, "memimage")

    CVxMemoryImage() : m_image(NULL) {}
    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;

    // Not owned: the picture belongs to the caller and must outlive its use here.
    void SetImage(Gdiplus::Image* image) { m_image = image; }
    Gdiplus::Image* GetImage() const { return m_image; }

protected:
    void Paint(HDC dc) override;

private:
    Gdiplus::Image* m_image;
};

// The picture of a file, decoded at the first paint that finds the file and
// kept: later paints draw it from memory. A file that is not there yet is
// looked for again at the next paint; one that is refused (no picture, cut
// off, beyond kVxMaxPictureSide) stays refused. Setting the path, even to
// the same one, reads the file afresh at the next paint.
class CVxStorageImage : public CVxPaintedElement {
public:
    VX_DECLARE_TAG(CVxStorageImage, "storageimage")

    CVxStorageImage() : m_subWidth(0), m_sub(0), m_refused(false) {}
    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;

    const CString& GetFilePath() const { return m_filePath; }
    void SetFilePath(LPCWSTR path);

protected:
    // Nothing for an empty path or a file without a picture it may show.
    void Paint(HDC dc) override;
    // The same; FALSE when nothing was drawn.
    BOOL DrawFile(HDC dc);

    CString m_filePath;
    int m_subWidth;
    int m_sub;

private:
    // The kept picture of m_filePath, read when it has not been yet.
    Gdiplus::Bitmap* _Picture();
    void _ForgetPicture();

    std::unique_ptr<Gdiplus::Bitmap> m_picture;
    bool m_refused;  // the file was there and is no picture to show
};

// The software page's picture cell: the file once it exists, "defaultskin"
// until then.
class CVxStorageImageEx : public CVxStorageImage {
public:
    VX_DECLARE_TAG(CVxStorageImageEx, "storageimageex")

    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;

protected:
    void Paint(HDC dc) override;

private:
    CStringA m_defaultSkin;
};

class CVxIconWnd : public CVxPaintedElement {
public:
    VX_DECLARE_TAG(CVxIconWnd, "icon")

    CVxIconWnd() : m_icon(NULL), m_iconShared(false), m_source(-1), m_loadedId(-1), m_size(16), m_oem(0) {}
    ~CVxIconWnd() override;

    BOOL Load(const TiXmlElement* element) override;
    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;

    HICON GetIcon() const { return m_icon; }

protected:
    // Loads the icon again first when "src" changed since it was loaded.
    void Paint(HDC dc) override;
    // (size, size), without the base measurement.
    LRESULT Measure(HWND window, WPARAM wParam, LPARAM lParam) override;

private:
    void ReloadIcon();
    void ReleaseIcon();

    HICON m_icon;
    // A system icon from LoadIconW is shared by the whole process and must
    // never be destroyed.
    bool m_iconShared;
    int m_source;
    int m_loadedId;
    int m_size;
    int m_oem;
};

class CVxHIcon : public CVxPaintedElement {
public:
    VX_DECLARE_TAG(CVxHIcon, "hicon")

    CVxHIcon() : m_icon(NULL), m_owned(false), m_autoDelete(0) {}
    ~CVxHIcon() override;

    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;

    // Destroys the icon held before when it was taken under "autodel" 1; the
    // new one is destroyed with the element (or by the next SetIcon) when
    // "autodel" is 1 now.
    void SetIcon(HICON icon);
    HICON GetIcon() const { return m_icon; }

protected:
    void Paint(HDC dc) override;

private:
    HICON m_icon;
    bool m_owned;
    int m_autoDelete;
};
