// What the control painters share: the skin state index, the measurement
// of an element by its skin, and membership of a named group.
#pragma once

#include <windows.h>

#include "cstring.h"
#include "vxwin/vx_skin_base.h"
#include "vxwin/vx_window.h"

// 3 disabled (itself or an ancestor), else 2 pushed, else 1 hovered, else 0.
DWORD VxSkinStateIndex(const CVxWindow& element);

// The skin of that name, or null for an empty or unknown name.
CVxSkinBase* VxFindSkin(const CStringA& name);

// The element's rectangle and its width and height.
struct VxElementBox {
    explicit VxElementBox(const CVxWindow& element);
    RECT rect;
    int width;
    int height;
};

// WM_NCCALCSIZE of an element sized by its skin: the base measurement,
// then each non-zero dimension of the skin's size replaces the measured
// one. TRUE with a skin, FALSE without.
LRESULT VxMeasureBySkin(CVxWindow& element, HWND window, WPARAM wParam, LPARAM lParam, CVxSkinBase* skin);

// The message pattern of a control painted by its own class: WM_PAINT goes
// to Paint and WM_NCCALCSIZE to Measure, each with the handled flag set
// first; anything else, or a message whose handler cleared the flag, goes
// to the element base.
class CVxPaintedElement : public CVxWindow {
public:
    BOOL ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

protected:
    virtual void Paint(HDC dc) = 0;
    // The element base's measurement unless a class measures itself.
    virtual LRESULT Measure(HWND window, WPARAM wParam, LPARAM lParam);
};

// A painted control drawn from the skin its "skin" attribute names, and by
// default measured by that skin.
class CVxSkinnedElement : public CVxPaintedElement {
public:
    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;

    const CStringA& GetSkinName() const { return m_skin; }

protected:
    // The skin the element draws; null when none is named or known.
    virtual CVxSkinBase* Skin() const { return VxFindSkin(m_skin); }
    LRESULT Measure(HWND window, WPARAM wParam, LPARAM lParam) override;

    CStringA m_skin;
};

// The named group an element actually joined. A group name can be changed
// at run time without joining the new group, so the element must leave the
// group it is in, not the one its attribute names now: a member left behind
// would be a freed element the group still points to.
class VxGroupMembership {
public:
    VxGroupMembership() : m_element(NULL), m_joined(false) {}
    ~VxGroupMembership() { Leave(); }
    VxGroupMembership(const VxGroupMembership&) = delete;
    VxGroupMembership& operator=(const VxGroupMembership&) = delete;

    // Leaves the group joined before, then joins this one.
    BOOL Join(CVxWindow* element, const CStringA& group);
    void Leave();
    bool IsJoined() const { return m_joined; }
    const CStringA& GetGroup() const { return m_group; }

private:
    CVxWindow* m_element;
    CStringA m_group;
    bool m_joined;
};
