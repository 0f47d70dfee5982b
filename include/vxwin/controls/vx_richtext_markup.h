// The markup of "richtext" and "richtextex": the XML children of the
// element, walked at every paint. Tags change the font key ("b", "i", "u",
// "s"), the colour ("c") and the vertical alignment ("g") of their content,
// skip ("o") or break ("br") the line, or make a link ("a"); text wraps
// character by character at the element's right edge less its margin.
// The walk measures and draws through a canvas, so that the GDI and GDI+
// elements share it and tests can lay it out without fonts.
#pragma once

#include <windows.h>

#include <vector>

#include "cstring.h"
#include "vx_richtext_geometry.h"
#include "vxwin/vx_font_key.h"

class TiXmlElement;

class IVxMarkupCanvas {
public:
    virtual void UseFont(HFONT font) = 0;
    virtual HFONT GetCurrentFont() = 0;
    // Answers the colour before.
    virtual COLORREF SetTextColor(COLORREF color) = 0;
    virtual COLORREF GetTextColor() = 0;
    // The size of the text on one line.
    virtual VxPointF Measure(const wchar_t* text, int length) = 0;
    // Draws the text at rect's top-left (rect is as large as it measured).
    virtual void Draw(const wchar_t* text, int length, const VxRectF& rect) = 0;

protected:
    ~IVxMarkupCanvas() {}
};

// One "a" of the markup as laid out: where it is and how it is drawn.
struct VxMarkupLink {
    VxMarkupLink() : id(0) {}
    CString text;
    int id;
    VxRectF rect;        // host coordinates
    CStringA color;      // raw RRGGBB of "color", empty when absent
    CStringA hoverColor; // raw RRGGBB of "hover_color"
    CString href;        // "href": a web or mail address the click opens
};

struct VxMarkupSettings {
    VxMarkupSettings()
        : lineLeft(0), lineRight(0), lineSpacing(20), spacing(0), sizeAndAlignTags(true), wholePixels(true),
          linkFont(NULL) {}
    float lineLeft;         // element left plus the style's x-margin
    float lineRight;        // element right less the style's x-margin
    int lineSpacing;
    int spacing;            // added after every text piece and link
    bool sizeAndAlignTags;  // "s" and "g" take effect (GDI rich text only)
    bool wholePixels;       // centring rounds to whole pixels
    HFONT linkFont;         // the link style's font; null measures links in the current font
};

enum VxMarkupAlign {
    VX_MARKUP_TOP = 0,
    VX_MARKUP_CENTER = 1,
    VX_MARKUP_BOTTOM = 2,
};

class CVxMarkupLayout {
public:
    CVxMarkupLayout(IVxMarkupCanvas& canvas, const VxMarkupSettings& settings);

    // Walks the markup element (its own tag applies too) from the pen.
    // Drawing draws the text pieces (links are drawn apart, by the element);
    // links, when given, receive the laid-out links in layout order.
    void Render(const TiXmlElement* markup, VxFontKey key, VxPointF* pen, bool drawing,
                std::vector<VxMarkupLink>* links);
    // The x the pen must start from for the walk to be centred in the line.
    float CenteredStart(const TiXmlElement* markup, VxFontKey key, const VxPointF& pen);

private:
    void RenderElement(const TiXmlElement* element, VxFontKey key, int align, VxPointF* pen);
    void RenderText(const CString& text, VxFontKey key, int align, VxPointF* pen);
    void LayoutLink(const TiXmlElement* element, VxFontKey key, int align, VxPointF* pen);
    void Skip(VxPointF* pen, int offset);
    void NewLine(VxPointF* pen);
    float Lift(VxFontKey key, int align) const;

    IVxMarkupCanvas& m_canvas;
    VxMarkupSettings m_settings;
    bool m_drawing;
    std::vector<VxMarkupLink>* m_links;
};

// |lfHeight of the key's font - lfHeight of the same font without its size
// step|: how much larger a "g"-aligned piece is than its line.
int MarkupSizeDifference(VxFontKey key);
