// What the rich-text, shape and tab tests share beyond the kit's test
// support: a host window that records the notifications it gets, and fake
// measuring back-ends with fixed character widths, so that layouts are
// exact and independent of the fonts Wine has.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kit_support.h"
#include "vxwin/controls/vx_richtext_graphics.h"
#include "vxwin/controls/vx_richtext_markup.h"
#include "vxwin/controls/vx_value_notify.h"
#include "vxwin/vx_font_pool.h"
#include "vxwin/vx_notify.h"

// The program's tables with the fixture folder's styles after them.
inline void LoadRichTextTables() { LoadKitTablesFrom(L"kit_richtext"); }

inline VxStyle* StyleNamed(const char* name) { return VxStyleRegistry::Instance().GetStyle(name); }

inline LPARAM PointParam(int x, int y) { return MAKELPARAM(x, y); }

// Latin characters (below U+0100) are `latin` wide, every other one `wide`;
// every text is `height` high.
struct FixedWidths {
    float latin;
    float wide;
    float height;
    float Of(const wchar_t* text, int length) const {
        float width = 0;
        for (int i = 0; i < length; ++i) width += text[i] < 0x100 ? latin : wide;
        return width;
    }
};

// The most measuring calls a line cut may take for `segments` pieces of
// lines cut from texts of at most `length` characters: a search that
// halves its range, a number that grows like the log of the text (dropping
// one character at a time would grow like the text itself).
inline long CutMeasurementBound(long segments, long length) {
    long steps = 0;  // ceil(log2(length + 1))
    while ((1L << steps) < length + 1) ++steps;
    return segments * (2 * steps + 3);
}

// A rich-text back-end that measures by FixedWidths and records what it draws.
class FakeGraphics final : public IRichTextGraphics {
public:
    struct Drawn {
        std::wstring text;
        VxRectF rect;
    };
    FakeGraphics(FixedWidths widths, UINT textMode, std::vector<Drawn>* drawn)
        : m_widths(widths), m_textMode(textMode), m_drawn(drawn) {
        ++Live();
    }
    void DrawText(const wchar_t* text, int length, const VxRectF* rect) override {
        if (m_drawn) m_drawn->push_back(Drawn{std::wstring(text, length), *rect});
    }
    void MeasureText(const wchar_t* text, int length, VxPointF* size) override {
        ++Measurements();
        MeasuredCharacters() += length;
        *size = VxPointF(m_widths.Of(text, length), m_widths.height);
    }
    void CalcTextRect(const wchar_t* text, int length, VxRectF* rect) override {
        VxPointF size;
        MeasureText(text, length, &size);
        PlaceTextRect(size, m_textMode, 0, rect);
    }
    void FillBackground(const VxRectF*) override {}
    HDC GetHDC() override { return NULL; }
    void Release() override {
        --Live();
        delete this;
    }
    // Back-ends made and not yet released.
    static int& Live() {
        static int live = 0;
        return live;
    }
    // Measuring calls of every back-end, and the characters they measured.
    static long& Measurements() {
        static long measurements = 0;
        return measurements;
    }
    static long& MeasuredCharacters() {
        static long characters = 0;
        return characters;
    }

private:
    ~FakeGraphics() {}
    FixedWidths m_widths;
    UINT m_textMode;
    std::vector<Drawn>* m_drawn;
};

// A markup canvas that measures by FixedWidths and records each piece with
// the font and colour it is drawn in.
class FakeCanvas : public IVxMarkupCanvas {
public:
    struct Piece {
        std::wstring text;
        VxRectF rect;
        HFONT font;
        COLORREF color;
    };
    explicit FakeCanvas(FixedWidths widths) : m_widths(widths), m_font(VxFontPool::Instance().GetFont(0)), m_color(0) {}
    void UseFont(HFONT font) override {
        if (font) m_font = font;
    }
    HFONT GetCurrentFont() override { return m_font; }
    COLORREF SetTextColor(COLORREF color) override {
        const COLORREF previous = m_color;
        m_color = color;
        return previous;
    }
    COLORREF GetTextColor() override { return m_color; }
    VxPointF Measure(const wchar_t* text, int length) override {
        ++measured;
        measuredCharacters += length;
        return VxPointF(m_widths.Of(text, length), m_widths.height);
    }
    void Draw(const wchar_t* text, int length, const VxRectF& rect) override {
        pieces.push_back(Piece{std::wstring(text, length), rect, m_font, m_color});
    }
    std::vector<Piece> pieces;
    long measured = 0;            // measuring calls
    long measuredCharacters = 0;  // characters those calls measured

private:
    FixedWidths m_widths;
    HFONT m_font;
    COLORREF m_color;
};

// A top-level window (the host of elements) that records every WM_NOTIFY.
class NotifyHost {
public:
    struct Notice {
        UINT code;
        WPARAM wParam;
        UINT_PTR idFrom;
        HWND from;
        UINT itemId;
        std::string tag;
        int value1;
        int value2;
        RECT rect;
    };

    NotifyHost() {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = &NotifyHost::Procedure;
        windowClass.hInstance = GetModuleHandleW(NULL);
        windowClass.lpszClassName = L"KitRichTextNotifyHost";
        RegisterClassW(&windowClass);
        m_window = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 400, 300, NULL, NULL,
                                   windowClass.hInstance, NULL);
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~NotifyHost() { DestroyWindow(m_window); }
    NotifyHost(const NotifyHost&) = delete;
    NotifyHost& operator=(const NotifyHost&) = delete;

    HWND window() const { return m_window; }
    std::vector<Notice> notices;
    // Codes 5 and 10 carry a veto the host may set.
    BOOL vetoSelection = FALSE;
    // Runs inside the WM_NOTIFY handler, as a window class's code would.
    std::function<void(const Notice&)> onNotify;

    std::vector<Notice> Of(UINT code) const {
        std::vector<Notice> found;
        for (size_t i = 0; i < notices.size(); ++i)
            if (notices[i].code == code) found.push_back(notices[i]);
        return found;
    }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        NotifyHost* self = reinterpret_cast<NotifyHost*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message != WM_NOTIFY || !self) return DefWindowProcW(window, message, wParam, lParam);
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        Notice notice = {header->code, wParam, header->idFrom, header->hwndFrom, 0, std::string(), 0, 0, RECT()};
        if (header->code == NM_VX_INVALIDATE) {
            notice.rect = reinterpret_cast<const VxInvalidateNotify*>(lParam)->rect;
        } else if (header->code == NM_VX_TAB_SELCHANGE || header->code == NM_VX_TAB_HOVER) {
            VxValueNotify* value = reinterpret_cast<VxValueNotify*>(lParam);
            notice.itemId = value->id;
            notice.value1 = value->value1;
            notice.value2 = value->value2;
            if (header->code == NM_VX_TAB_SELCHANGE) value->veto = self->vetoSelection;
        } else {
            const VxItemNotify* item = reinterpret_cast<const VxItemNotify*>(lParam);
            notice.itemId = item->itemId;
            notice.tag = item->tag ? item->tag : "(null)";
        }
        self->notices.push_back(notice);
        if (self->onNotify) {
            // A copy: the handler may replace itself.
            const std::function<void(const Notice&)> run = self->onNotify;
            run(notice);
        }
        return 0;
    }

    HWND m_window;
};
