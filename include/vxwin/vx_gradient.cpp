/*
 * Draws multi-colour gradients as a row of two-colour bands, each filled by one GradientFill call.
 * The four rectangle functions lead to DrawGradientBands, which builds two corner vertices for
 * each band and passes them to CallGradientFill. The two-colour functions get there by making a
 * two-stop list that covers the whole rectangle. A null rectangle or stop list draws nothing.
 */
#include "vx_gradient.h"

TRIVERTEX MakeTriVertex(int x, int y, COLORREF color) {
    TRIVERTEX vertex = {};
    vertex.x = x;
    vertex.y = y;
    // Vertex channels are 16 bits wide, so the 8-bit value goes into the high byte: 0x80 becomes
    // 0x8000.
    vertex.Red = static_cast<COLOR16>(GetRValue(color) << 8);
    vertex.Green = static_cast<COLOR16>(GetGValue(color) << 8);
    vertex.Blue = static_cast<COLOR16>(GetBValue(color) << 8);
    vertex.Alpha = 0;
    return vertex;
}

BOOL CallGradientFillFrom(const wchar_t* library, HDC dc, TRIVERTEX* vertices, ULONG vertexCount, void* mesh,
                          ULONG meshCount, ULONG mode) {
    typedef BOOL(WINAPI * GradientFillFunction)(HDC, TRIVERTEX*, ULONG, void*, ULONG, ULONG);
    HMODULE module = LoadLibraryW(library);
    if (!module) return FALSE;
    GradientFillFunction fill =
        reinterpret_cast<GradientFillFunction>(reinterpret_cast<void*>(GetProcAddress(module, "GradientFill")));
    // The call has to finish before FreeLibrary, since the function's address may no longer be
    // valid after it.
    const BOOL result = fill ? fill(dc, vertices, vertexCount, mesh, meshCount, mode) : FALSE;
    FreeLibrary(module);
    return result;
}

BOOL CallGradientFill(HDC dc, TRIVERTEX* vertices, ULONG vertexCount, void* mesh, ULONG meshCount, ULONG mode) {
    return CallGradientFillFrom(L"msimg32.dll", dc, vertices, vertexCount, mesh, meshCount, mode);
}

namespace {

// The bands run along one axis from start; across it they span from low to high.
void DrawGradientBands(HDC dc, bool vertical, int start, int end, int low, int high, const VxGradientStop* stops,
                       int count) {
    if (!stops) return;
    int from = start;
    int to = start;
    // Stop 0 has no band of its own. From start 0, stop sizes 0, 10 and 20 give the bands 0 to 10
    // and 10 to 30, the second running from the colour of stop 1 to that of stop 2.
    for (int i = 1; i < count && end >= from; ++i) {
        from = to;
        to += stops[i].size;
        TRIVERTEX vertices[2];
        if (vertical) {
            vertices[0] = MakeTriVertex(low, from, stops[i - 1].color);
            vertices[1] = MakeTriVertex(high, to, stops[i].color);
        } else {
            vertices[0] = MakeTriVertex(from, low, stops[i - 1].color);
            vertices[1] = MakeTriVertex(to, high, stops[i].color);
        }
        // Indices into vertices: 0 is the upper left corner, 1 the lower right.
        GRADIENT_RECT band = {0, 1};
        CallGradientFill(dc, vertices, 2, &band, 1, vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
    }
}

}  // namespace

void DrawGradientVert(HDC dc, const RECT* rect, const VxGradientStop* stops, int count) {
    if (rect) DrawGradientBands(dc, true, rect->top, rect->bottom, rect->left, rect->right, stops, count);
}

void DrawGradientHorz(HDC dc, const RECT* rect, const VxGradientStop* stops, int count) {
    if (rect) DrawGradientBands(dc, false, rect->left, rect->right, rect->top, rect->bottom, stops, count);
}

void GradientFillVert(HDC dc, const RECT* rect, COLORREF first, COLORREF second) {
    if (!rect) return;
    const VxGradientStop stops[2] = {{0, first}, {static_cast<int>(rect->bottom - rect->top), second}};
    DrawGradientVert(dc, rect, stops, 2);
}

void GradientFillHorz(HDC dc, const RECT* rect, COLORREF first, COLORREF second) {
    if (!rect) return;
    const VxGradientStop stops[2] = {{0, first}, {static_cast<int>(rect->right - rect->left), second}};
    DrawGradientHorz(dc, rect, stops, 2);
}
