// The objects a "richtext2" element reads from its XML children: a styled
// text cut into runs along the lines, a horizontal skip and a line break.
#pragma once

#include <vector>

#include "vx_richtext_objects.h"

class CVxRichtextObj : public CVxRichtextObjBase {
public:
    CVxRichtextObj() : m_adjust(0) {}
    ~CVxRichtextObj() override;

    static const char* StaticTagName() { return "text"; }
    const char* GetTagName() const override { return "text"; }

    IVxRichtextObj* HitTest(const VxPointF* point) override;
    // The style its "class" names (the default style when unknown).
    VxStyle* GetStyle() override;
    DWORD GetState() override { return m_state; }
    BOOL NeedRedrawWhenStateChange() override;
    void GetIntRect(RECT* rect) override;
    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;
    void Paint(HDC dc, HRGN* clip) override;
    void Layout(HDC dc, VxPointF* pen, const VxRectF* bounds) override;
    void SetText(LPCWSTR text) override;

    // The layout with a back-end the caller made and releases.
    void LayoutWith(IRichTextGraphics* graphics, VxPointF* pen, const VxRectF& bounds);
    const std::vector<CVxRichTextSubTextObj*>& GetRuns() const { return m_runs; }

private:
    void DestroyRuns();

    CStringA m_styleName;
    int m_adjust;
    std::vector<CVxRichTextSubTextObj*> m_runs;
};

class CVxRichOffsetObj : public CVxRichtextObjBase {
public:
    CVxRichOffsetObj() : m_length(0) {}
    static const char* StaticTagName() { return "offset"; }
    const char* GetTagName() const override { return "offset"; }
    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;
    // Skips "length" pixels, going on over the next lines as if they were
    // one long line.
    void Layout(HDC dc, VxPointF* pen, const VxRectF* bounds) override;
    // The skip itself, for the layout tests and for Layout.
    void Skip(VxPointF* pen, const VxRectF& bounds, int lineHeight) const;

private:
    int m_length;
};

class CVxRichBreakObj : public CVxRichtextObjBase {
public:
    static const char* StaticTagName() { return "break"; }
    const char* GetTagName() const override { return "break"; }
    void Layout(HDC dc, VxPointF* pen, const VxRectF* bounds) override;
};

// "text", "break" or "offset", tried in that order; null for any other tag.
CVxRichtextObjBase* CreateRichTextObject(const char* tag);
