// Colour gradients through msimg32's GradientFill, bound for each use.
#pragma once

#include <windows.h>

// One band of a multi-stop gradient: it ends size pixels after the previous
// stop in this stop's colour. The first stop only gives the start colour.
struct VxGradientStop {
    int size;
    COLORREF color;
};

// FALSE when msimg32 or its GradientFill is missing (nothing is drawn then).
BOOL CallGradientFill(HDC dc, TRIVERTEX* vertices, ULONG vertexCount, void* mesh, ULONG meshCount, ULONG mode);
// The same from a named library, so the missing-library case can be exercised.
BOOL CallGradientFillFrom(const wchar_t* library, HDC dc, TRIVERTEX* vertices, ULONG vertexCount, void* mesh,
                          ULONG meshCount, ULONG mode);

void DrawGradientVert(HDC dc, const RECT* rect, const VxGradientStop* stops, int count);
void DrawGradientHorz(HDC dc, const RECT* rect, const VxGradientStop* stops, int count);
// Top colour to bottom colour, and left colour to right colour.
void GradientFillVert(HDC dc, const RECT* rect, COLORREF first, COLORREF second);
void GradientFillHorz(HDC dc, const RECT* rect, COLORREF first, COLORREF second);

TRIVERTEX MakeTriVertex(int x, int y, COLORREF color);
