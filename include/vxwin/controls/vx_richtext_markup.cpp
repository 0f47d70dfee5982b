#include "vx_richtext_markup.h"

#include <cmath>

#include "tinyxml.h"
#include "vx_richtext_fit.h"
#include "vxwin/vx_font_pool.h"
#include "vxwin/vx_hex.h"

namespace {

bool TagIs(const TiXmlElement* element, const char* tag) {
    return CStringA(element->Value()).CompareNoCase(tag) == 0;
}

int LogFontHeight(HFONT font) {
    LOGFONTW logFont = {};
    if (!font || !GetObjectW(font, sizeof(logFont), &logFont)) return 0;
    return logFont.lfHeight;
}

}  // namespace

int MarkupSizeDifference(VxFontKey key) {
    VxFontPool& pool = VxFontPool::Instance();
    return AbsInt(LogFontHeight(pool.GetFont(key)) - LogFontHeight(pool.GetFont(key & 0x00FF)));
}

CVxMarkupLayout::CVxMarkupLayout(IVxMarkupCanvas& canvas, const VxMarkupSettings& settings)
    : m_canvas(canvas), m_settings(settings), m_drawing(false), m_links(NULL) {}

void CVxMarkupLayout::Render(const TiXmlElement* markup, VxFontKey key, VxPointF* pen, bool drawing,
                             std::vector<VxMarkupLink>* links) {
    if (!markup || !pen) return;
    m_drawing = drawing;
    m_links = links;
    RenderElement(markup, key, VX_MARKUP_TOP, pen);
    m_links = NULL;
}

float CVxMarkupLayout::CenteredStart(const TiXmlElement* markup, VxFontKey key, const VxPointF& pen) {
    VxPointF end = pen;
    Render(markup, key, &end, false, NULL);
    // The free room of the line the walk ends on, measured from where it began.
    // A walk that ends past the line's end (a link wider than the line) is
    // not centred: moved left, the text would start outside the line.
    float room = (m_settings.lineRight - m_settings.lineLeft) - (end.x - pen.x);
    if (!(room > 0)) room = 0;
    if (m_settings.wholePixels) return pen.x + static_cast<float>(static_cast<int>(room) / 2);
    return pen.x + room / 2;
}

void CVxMarkupLayout::NewLine(VxPointF* pen) {
    pen->x = m_settings.lineLeft;
    pen->y += static_cast<float>(m_settings.lineSpacing);
}

// A skip past the line's end goes on over the next lines as if they were
// one long line, so the pen always ends inside a line; a line with no room
// has nowhere to put the rest, and the pen just starts the next line. A
// skip back (a negative offset) stops at the line's start.
void CVxMarkupLayout::Skip(VxPointF* pen, int offset) {
    pen->x += static_cast<float>(offset);
    if (pen->x < m_settings.lineLeft) pen->x = m_settings.lineLeft;
    if (pen->x <= m_settings.lineRight) return;
    const double width = static_cast<double>(m_settings.lineRight) - m_settings.lineLeft;
    if (!(width > 0)) {
        NewLine(pen);
        return;
    }
    const double past = static_cast<double>(pen->x) - m_settings.lineLeft;
    double lines = std::floor(past / width);
    double rest = past - lines * width;
    if (rest == 0 && lines > 0) {
        // Exactly at a line's end: that is the end of the line before.
        lines -= 1;
        rest = width;
    }
    pen->y += static_cast<float>(lines * m_settings.lineSpacing);
    pen->x = static_cast<float>(m_settings.lineLeft + rest);
}

float CVxMarkupLayout::Lift(VxFontKey key, int align) const {
    if (!m_settings.sizeAndAlignTags || align == VX_MARKUP_TOP) return 0;
    const int difference = MarkupSizeDifference(key);
    return static_cast<float>(align == VX_MARKUP_CENTER ? difference / 2 : difference);
}

void CVxMarkupLayout::RenderElement(const TiXmlElement* element, VxFontKey key, int align, VxPointF* pen) {
    VxFontKey local = key;
    bool colorChanged = false;
    COLORREF previousColor = CLR_INVALID;

    if (TagIs(element, "br")) {
        NewLine(pen);
    } else if (TagIs(element, "b")) {
        local |= VX_FONT_BOLD;
    } else if (TagIs(element, "i")) {
        local |= VX_FONT_ITALIC;
    } else if (TagIs(element, "u")) {
        local |= VX_FONT_UNDERLINE;
    } else if (TagIs(element, "s") && m_settings.sizeAndAlignTags) {
        local |= static_cast<VxFontKey>((static_cast<unsigned>(HexToInt(element->Attribute("size"), -1)) << 8) & 0xFF00);
    } else if (TagIs(element, "g") && m_settings.sizeAndAlignTags) {
        const CStringA value(element->Attribute("align"));
        if (value.CompareNoCase("t") == 0) align = VX_MARKUP_TOP;
        if (value.CompareNoCase("c") == 0) align = VX_MARKUP_CENTER;
        if (value.CompareNoCase("b") == 0) align = VX_MARKUP_BOTTOM;
    } else if (TagIs(element, "c")) {
        previousColor = m_canvas.SetTextColor(HexToColor(element->Attribute("color")));
        colorChanged = true;
    } else if (TagIs(element, "a")) {
        LayoutLink(element, key, align, pen);
        return;
    } else if (TagIs(element, "o")) {
        Skip(pen, HexToInt(element->Attribute("offset"), -1));
    }

    VxFontPool& pool = VxFontPool::Instance();
    if (local != key) m_canvas.UseFont(pool.GetFont(local));
    for (const TiXmlNode* child = element->FirstChild(); child; child = child->NextSibling()) {
        if (const TiXmlElement* childElement = child->ToElement()) {
            RenderElement(childElement, local, align, pen);
        } else if (const TiXmlText* text = child->ToText()) {
            RenderText(ATL::ToWide(text->Value(), CP_UTF8), local, align, pen);
        }
    }
    if (local != key) m_canvas.UseFont(pool.GetFont(key));
    if (colorChanged) m_canvas.SetTextColor(previousColor);
}

void CVxMarkupLayout::RenderText(const CString& text, VxFontKey key, int align, VxPointF* pen) {
    const wchar_t* rest = text.GetString();
    int left = text.GetLength();
    int guess = left;
    while (left > 0) {
        VxPointF size;
        int count = LongestFittingStart(left, guess, [&](int length) {
            const VxPointF measured = m_canvas.Measure(rest, length);
            if (pen->x + measured.x > m_settings.lineRight) return false;
            size = measured;
            return true;
        });
        // A character that does not fit even on an empty line goes there
        // alone; anywhere else the line ends and the rest starts the next.
        if (count == 0 && pen->x == m_settings.lineLeft) {
            count = 1;
            size = m_canvas.Measure(rest, 1);
        }
        if (count > 0 && m_drawing) {
            const VxRectF rect(pen->x, pen->y - Lift(key, align), pen->x + size.x, pen->y - Lift(key, align) + size.y);
            m_canvas.Draw(rest, count, rect);
        }
        if (count == left) {
            pen->x += size.x + static_cast<float>(m_settings.spacing);
            return;
        }
        if (count > 0) guess = count;
        NewLine(pen);
        rest += count;
        left -= count;
    }
}

void CVxMarkupLayout::LayoutLink(const TiXmlElement* element, VxFontKey key, int align, VxPointF* pen) {
    const char* text = element->GetText();
    const CString linkText = text ? ATL::ToWide(text, CP_UTF8) : CString();

    HFONT before = m_canvas.GetCurrentFont();
    if (m_settings.linkFont) m_canvas.UseFont(m_settings.linkFont);
    const VxPointF size = m_canvas.Measure(linkText, linkText.GetLength());
    if (m_settings.linkFont) m_canvas.UseFont(before);

    // A link is never cut: it moves to the next line whole.
    if (pen->x + size.x > m_settings.lineRight) NewLine(pen);
    VxRectF rect(pen->x, pen->y, pen->x + size.x, pen->y + size.y);
    pen->x = rect.right + static_cast<float>(m_settings.spacing);
    if (!m_links) return;

    rect.Offset(0, -Lift(key, align));
    VxMarkupLink link;
    link.text = linkText;
    link.id = DecimalToInt(element->Attribute("id"));
    link.rect = rect;
    if (m_settings.sizeAndAlignTags) {
        link.color = element->Attribute("color");
        link.hoverColor = element->Attribute("hover_color");
    }
    if (const char* href = element->Attribute("href")) link.href = ATL::ToWide(href, CP_UTF8);
    m_links->push_back(link);
}
