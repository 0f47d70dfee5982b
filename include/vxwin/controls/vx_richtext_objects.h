// The objects of the object-based rich text ("richtext2"): what every
// object can do, the atom that has a rectangle, a parent and a container,
// the base of objects read from XML, and the laid-out run of a text.
#pragma once

#include <windows.h>

#include "cstring.h"
#include "vx_richtext_graphics.h"

class TiXmlElement;
class VxStyle;
class IVxRichtextContainerWnd;

class IVxRichtextObj {
public:
    virtual ~IVxRichtextObj() {}
    // Places the object at the pen within bounds and moves the pen on.
    virtual void LayoutAt(IRichTextGraphics* graphics, VxPointF* pen, const VxRectF* bounds) = 0;
    virtual void Draw(IRichTextGraphics* graphics) = 0;
    virtual void GetRect(VxRectF* rect) = 0;
    virtual void SetRect(const VxRectF* rect) = 0;
    virtual HWND GetContainerWindow() = 0;
    virtual void Redraw() = 0;
    virtual void RedrawRect(const VxRectF* rect) = 0;
    virtual IVxRichtextObj* HitTest(const VxPointF* point) = 0;
    // Never null.
    virtual VxStyle* GetStyle() = 0;
    virtual DWORD GetState() = 0;
    virtual int GetLineHeight() = 0;
    virtual void Reserved() = 0;
    virtual BOOL NeedRedrawWhenStateChange() = 0;
    // Whether any pixel the object touches lies in the region; FALSE for none.
    virtual BOOL IntersectsRegion(HRGN* region) = 0;
    virtual void GetIntRect(RECT* rect) = 0;
};

// What objects need of the element that holds them.
class IVxRichtextContainerWnd {
public:
    virtual HWND GetContainerWindow() = 0;
    virtual void Redraw() = 0;
    virtual void RedrawRect(const VxRectF* rect) = 0;
    virtual int GetLineHeight() = 0;
    virtual void SetLayoutDirty() = 0;

protected:
    ~IVxRichtextContainerWnd() {}
};

class CVxRichAtomObj : public IVxRichtextObj {
public:
    CVxRichAtomObj() : m_rect(), m_parent(NULL), m_container(NULL) {}

    void LayoutAt(IRichTextGraphics*, VxPointF*, const VxRectF*) override {}
    void Draw(IRichTextGraphics*) override {}
    void GetRect(VxRectF* rect) override;
    void SetRect(const VxRectF* rect) override;
    HWND GetContainerWindow() override;
    void Redraw() override;
    void RedrawRect(const VxRectF* rect) override;
    IVxRichtextObj* HitTest(const VxPointF* point) override;
    VxStyle* GetStyle() override;
    DWORD GetState() override;
    int GetLineHeight() override;
    void Reserved() override {}
    BOOL NeedRedrawWhenStateChange() override;
    BOOL IntersectsRegion(HRGN* region) override;
    void GetIntRect(RECT* rect) override;

    virtual void SetLayoutDirty();
    // A GDI+ back-end when the style asks for GDI+ text, else a GDI one.
    virtual IRichTextGraphics* CreateGraphics(HDC dc);
    virtual void ReleaseGraphics(IRichTextGraphics* graphics);
    virtual HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading);

    IVxRichtextObj* GetParentObject() const { return m_parent; }
    void SetParentObject(IVxRichtextObj* parent) { m_parent = parent; }
    IVxRichtextContainerWnd* GetContainer() const { return m_container; }
    void SetContainer(IVxRichtextContainerWnd* container) { m_container = container; }

protected:
    VxRectF m_rect;
    IVxRichtextObj* m_parent;
    IVxRichtextContainerWnd* m_container;
};

// Object state bits.
enum VxRichObjState {
    VX_RICHOBJ_HOVER = 0x01,
    VX_RICHOBJ_PUSHED = 0x02,
};

class CVxRichtextObjBase : public CVxRichAtomObj {
public:
    CVxRichtextObjBase() : m_notifyCode(0), m_id(0), m_state(0) {}

    BOOL NeedRedrawWhenStateChange() override { return FALSE; }
    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;

    virtual const char* GetTagName() const { return "richtextObjBase"; }
    virtual BOOL IsClass(const char* tag) const { return tag && strcmp(tag, GetTagName()) == 0; }
    virtual void Paint(HDC, HRGN*) {}
    virtual void Layout(HDC, VxPointF*, const VxRectF*) {}
    // The notify code while the object has an id, else 0 (no reports).
    virtual int GetNotifyCode() const { return m_id != 0 ? m_notifyCode : 0; }
    // Note the order: the bits to clear come first.
    virtual void ModifyState(DWORD remove, DWORD add) { m_state = (m_state | add) & ~remove; }
    virtual void OnSetCursor();
    virtual int GetId() const { return m_id; }
    virtual void SetText(LPCWSTR text) { m_text = text; }
    virtual LPCWSTR GetText() const { return m_text; }
    // FALSE for a null element; the element's text, then its attributes.
    virtual BOOL Load(const TiXmlElement* element);

    DWORD GetOwnState() const { return m_state; }

protected:
    int m_notifyCode;
    int m_id;
    CString m_text;
    DWORD m_state;
};

// One laid-out run of a text object: the characters that went on one line.
class CVxRichTextSubTextObj : public CVxRichAtomObj {
public:
    // Placed at the pen whole, or on the next line when it does not fit.
    void LayoutAt(IRichTextGraphics* graphics, VxPointF* pen, const VxRectF* bounds) override;
    void Draw(IRichTextGraphics* graphics) override;

    virtual const char* GetTagName() const { return "char"; }
    virtual BOOL IsClass(const char* tag) const { return tag && strcmp(tag, "char") == 0; }

    const CString& GetText() const { return m_text; }
    void SetText(const wchar_t* text, int length) { m_text = CString(text, length); }

private:
    CString m_text;
};

// Moves the pen to the start of the next line.
inline void NewRichTextLine(VxPointF* pen, const VxRectF& bounds, int lineHeight) {
    pen->x = bounds.left;
    pen->y += static_cast<float>(lineHeight);
}

// A greedy cut by characters: how many of the length characters go on the
// line at the pen (at least one on an empty line), their rectangle, and the
// pen moved past them. 0 only for an empty text. The search for the cut
// begins at guess characters (see LongestFittingStart).
int FitRun(IRichTextGraphics* graphics, VxPointF* pen, const VxRectF& bounds, int lineHeight, const wchar_t* text,
           int length, int guess, VxRectF* out);
