// Cutting a long text into lines: one text of 5,000 characters (Latin and
// Chinese) on lines 80 pixels wide, as "richtext" lays out its markup
// through GDI and "richtext2" its text objects through GDI+, against the
// same text measured once in one call by the same back-end (the peer: the
// least any cut must do, since it must see every character). In
// milliseconds per cut, with the process's peak memory.
//   bench_kit_richtext.exe [cuts, default 200]
// Needs a display (GDI+ text and the kit's fonts).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "../http/bench_measure.h"
#include "tinyxml.h"
#include "vxwin/controls/vx_richtext_canvas.h"
#include "vxwin/controls/vx_richtext_flow_objs.h"
#include "vxwin/controls/vx_richtext_graphics.h"
#include "vxwin/controls/vx_richtext_markup.h"
#include "vxwin/vx_bitmap.h"
#include "vxwin/vx_font_pool.h"
#include "vxwin/vx_gdiplus.h"
#include "vxwin/vx_memory_dc.h"
#include "vxwin/vx_style.h"

namespace {

const int kCharacters = 5000;
const float kLineWidth = 80;

std::wstring LongText() {
    std::wstring text;
    while (text.size() < static_cast<size_t>(kCharacters)) text += L"Brenvox 重装系统, keeps 保留文件 and more. ";
    text.resize(kCharacters);
    return text;
}

struct Figure {
    double cutMs;
    double onceMs;
    int lines;
};

template <class Run>
double MillisecondsEach(int times, Run run) {
    run();  // warm up: fonts and glyph caches
    const double start = httpbench::Now();
    for (int i = 0; i < times; ++i) run();
    return (httpbench::Now() - start) * 1000.0 / times;
}

// "richtext": the markup walk in measuring mode (what every paint does,
// twice when centred) on the GDI canvas.
Figure MarkupThroughGdi(HDC dc, const std::wstring& text, int cuts) {
    const std::string xml = "<richtext>" + std::string(ATL::ToNarrow(text.c_str(), CP_UTF8)) + "</richtext>";
    TiXmlDocument document;
    document.Parse(xml.c_str(), NULL, TIXML_ENCODING_UTF8);
    HGDIOBJ previous = SelectObject(dc, VxFontPool::Instance().GetFont(0));
    CVxGdiMarkupCanvas canvas(dc);
    VxMarkupSettings settings;
    settings.lineRight = kLineWidth;
    CVxMarkupLayout layout(canvas, settings);
    Figure figure = {0, 0, 0};
    VxPointF end;
    figure.cutMs = MillisecondsEach(cuts, [&] {
        end = VxPointF(0, 0);
        layout.Render(document.RootElement(), 0, &end, false, NULL);
    });
    figure.lines = static_cast<int>(end.y / static_cast<float>(settings.lineSpacing)) + 1;
    figure.onceMs = MillisecondsEach(cuts, [&] { canvas.Measure(text.c_str(), static_cast<int>(text.size())); });
    SelectObject(dc, previous);
    return figure;
}

// "richtext2": a text object's runs through the GDI+ back-end.
Figure TextObjectThroughGdiPlus(HDC dc, const std::wstring& text, int cuts) {
    VxStyle style;
    style.SetAttribute("gdiplus", "1", TRUE);
    style.SetAttribute("textmode", "0", TRUE);
    IRichTextGraphics* graphics = CreateRichTextGraphics(dc, &style, 0);
    CVxRichtextObj object;
    object.SetText(text.c_str());
    const VxRectF bounds(0, 0, kLineWidth, 100000);
    Figure figure = {0, 0, 0};
    figure.cutMs = MillisecondsEach(cuts, [&] {
        VxPointF pen(0, 0);
        object.LayoutWith(graphics, &pen, bounds);
    });
    figure.lines = static_cast<int>(object.GetRuns().size());
    VxPointF size;
    figure.onceMs = MillisecondsEach(cuts, [&] { graphics->MeasureText(text.c_str(), static_cast<int>(text.size()), &size); });
    graphics->Release();
    return figure;
}

void Print(const char* name, const Figure& figure) {
    printf("%s: cut %.3f ms, measured once %.3f ms, ratio %.3f, %d lines\n", name, figure.cutMs, figure.onceMs,
           figure.onceMs / figure.cutMs, figure.lines);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int cuts = argc > 1 ? _wtoi(argv[1]) : 200;
    VxEnsureGdiplus();
    CVxBitmap bitmap;
    bitmap.Create(100, 100);
    VxMemoryDC dc(NULL, bitmap.GetHandle());
    const std::wstring text = LongText();
    Print("richtext, GDI", MarkupThroughGdi(dc, text, cuts));
    Print("richtext2, GDI+", TextObjectThroughGdiPlus(dc, text, cuts));
    printf("peak memory %lu KiB\n", static_cast<unsigned long>(httpbench::PeakWorkingSetKiB()));
    return 0;
}
