// Every element draws its text with a font from this one pool, by font key.
// The pool picks one face for the whole interface from the installed fonts
// (Microsoft YaHei, else SimSun) at a default height of 12 pixels and
// derives the bold, underlined, italic, larger and smaller variants from it.
#pragma once

#include <windows.h>

#include <unordered_map>
#include <vector>

#include "cstring.h"
#include "seams/installed_fonts.h"
#include "vx_font_key.h"
#include "vx_private_font.h"

const int kVxDefaultFontHeight = -12;

class VxFontPool {
public:
    // Made and given its face on first use; never destroyed.
    static VxFontPool& Instance();
    virtual ~VxFontPool();

    // The low 16 bits are the key. Null when the font cannot be made.
    HFONT GetFont(UINT key);
    // Rebuilds the default font (key 0) and the private font record. Every
    // key is made anew from the new face and height on its next use; the
    // fonts handed out before stay valid (elements may still hold them),
    // kept aside until the process ends like every font of the pool.
    void SetDefaultFont(const wchar_t* face, int height);
    void GetDefaultFont(CString& face, int& height) const;
    const CString& GetDefaultFace() const { return m_defaultFace; }
    int GetDefaultLogFontHeight() const { return m_defaultHeight; }

    BOOL IsPrivateFontEnabled() const { return m_privateFontEnabled; }
    const VxPrivateFont& GetPrivateFont() const { return m_privateFont; }

private:
    VxFontPool();
    VxFontPool(const VxFontPool&) = delete;
    VxFontPool& operator=(const VxFontPool&) = delete;

    LOGFONTW m_baseLogFont;
    std::unordered_map<UINT, HFONT> m_fonts;
    // Fonts of an earlier face or height, no longer answered but never
    // deleted while the process runs.
    std::vector<HFONT> m_retired;
    CString m_defaultFace;
    int m_defaultHeight;
    VxPrivateFont m_privateFont;
    BOOL m_privateFontEnabled;
};

// The interface face by the installed fonts: "微软雅黑", "Microsoft YaHei",
// "宋体", "SimSun", in that order of preference, "宋体" when none is listed.
CString ChooseDefaultFontFace(IInstalledFonts& fonts);

BOOL IsYaHeiFace(const wchar_t* face);

HFONT GetStyledFont(BOOL bold, BOOL underline, BOOL italic, int sizeStep);
BOOL IsDefaultFontYaHei();
// The default LOGFONT height minus the font's: positive for a larger font.
int GetFontHeightDelta(HFONT font);
// The default height as a positive number of pixels.
int GetDefaultFontHeight();
void GetDefaultFont(CString& face, int& height);
