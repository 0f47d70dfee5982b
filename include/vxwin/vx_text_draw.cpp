#include "vx_text_draw.h"

#include "vx_font_pool.h"

RECT YaHeiAdjustedTextRect(const RECT& rect, UINT format, int heightDelta, int defaultHeight) {
    RECT adjusted = rect;
    if ((format & DT_VCENTER) && !(format & DT_BOTTOM)) return adjusted;
    const int lift = ((format & DT_BOTTOM) ? 2 : 3) * (heightDelta + 1);
    adjusted.top -= lift;
    adjusted.bottom -= lift;
    const int minimumHeight = defaultHeight + 3 * heightDelta + 4;
    if (adjusted.bottom - adjusted.top < minimumHeight) adjusted.bottom = adjusted.top + minimumHeight;
    return adjusted;
}

int DrawShadowTextDynamic(HDC dc, const wchar_t* text, int length, RECT* rect, UINT format, COLORREF textColor,
                          COLORREF shadowColor, int offsetX, int offsetY) {
    typedef int(WINAPI * DrawShadowTextFunction)(HDC, LPCWSTR, UINT, RECT*, DWORD, COLORREF, COLORREF, int, int);
    HMODULE library = LoadLibraryW(L"comctl32.dll");
    if (!library) return 0;
    DrawShadowTextFunction draw = reinterpret_cast<DrawShadowTextFunction>(
        reinterpret_cast<void*>(GetProcAddress(library, "DrawShadowText")));
    const int result =
        draw ? draw(dc, text, static_cast<UINT>(length), rect, format, textColor, shadowColor, offsetX, offsetY) : 0;
    FreeLibrary(library);
    return result;
}

int DrawTextYaHeiAdjusted(HDC dc, const wchar_t* text, int length, const RECT* rect, UINT format, BOOL shadow,
                          COLORREF textColor, COLORREF shadowColor) {
    if (!rect) return 0;
    RECT target = *rect;
    if (IsDefaultFontYaHei()) {
        const int delta = GetFontHeightDelta(static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT)));
        target = YaHeiAdjustedTextRect(target, format, delta, GetDefaultFontHeight());
    }
    if (shadow) {
        const int drawn = DrawShadowTextDynamic(dc, text, length, &target, format, textColor, shadowColor, 2, 2);
        if (drawn > 0) return drawn;
    }
    return DrawTextW(dc, text, length, &target, format);
}
