// Check boxes and radio buttons: a box skin (its checked face while
// checked) left of the element's text. A check box toggles on a release
// inside it; a radio button becomes its group's one checked member on a
// release inside it and is never unchecked by its own click. A release
// outside the element is no click and changes nothing. "check" presets the
// checked state at load.
#pragma once

#include "vx_control_support.h"

// What check boxes and radio buttons share: the attributes, the text beside
// the box, the measurement and the painter around the box.
class CVxBoxButton : public CVxPaintedElement {
public:
    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;
    BOOL NeedRedrawWhenStateChange() override { return TRUE; }
    BOOL ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    int GetCheckAttribute() const { return m_check; }
    // Where the box is drawn.
    virtual RECT BoxRect() const = 0;

protected:
    CVxBoxButton(const char* sizeName, const char* skin, const char* checkedSkin, int boxSize, int spacing);

    void Paint(HDC dc) override;
    LRESULT Measure(HWND window, WPARAM wParam, LPARAM lParam) override;
    virtual void OnButtonUp(POINT point) = 0;
    bool Contains(POINT point) const;

    int m_check;
    CStringA m_skin;
    CStringA m_checkedSkin;
    int m_boxSize;
    int m_textSpacing;

private:
    const char* m_sizeName;
};

class CVxCheckBox : public CVxBoxButton {
public:
    VX_DECLARE_TAG(CVxCheckBox, "check")

    CVxCheckBox() : CVxBoxButton("checkbox_size", "cmn_checkbox", "cmn_checkbox_check", 13, 4) {}
    void OnAttributesLoaded() override;
    RECT BoxRect() const override;

protected:
    void OnButtonUp(POINT point) override;
};

class CVxRadioBox : public CVxBoxButton {
public:
    VX_DECLARE_TAG(CVxRadioBox, "radio")

    CVxRadioBox() : CVxBoxButton("radiobox_size", "cmn_radio", "cmn_radio_check", 12, 2), m_liftForYaHei(true) {}
    ~CVxRadioBox() override { m_membership.Leave(); }

    // Joins the group named by "group" (radio buttons without one share the
    // empty name); the answer is the join's.
    BOOL Load(const TiXmlElement* element) override;
    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;
    RECT BoxRect() const override;

    const CStringA& GetGroup() const { return m_group; }
    // The group joined at load; a group set later is stored but not joined.
    const VxGroupMembership& GetMembership() const { return m_membership; }

protected:
    // "customradio" never moves its box for YaHei.
    explicit CVxRadioBox(bool liftForYaHei)
        : CVxBoxButton("radiobox_size", "cmn_radio", "cmn_radio_check", 12, 2), m_liftForYaHei(liftForYaHei) {}

    void OnButtonUp(POINT point) override;

private:
    CStringA m_group;
    VxGroupMembership m_membership;
    bool m_liftForYaHei;
};

class CVxSelfDefineRadioBox : public CVxRadioBox {
public:
    VX_DECLARE_TAG(CVxSelfDefineRadioBox, "customradio")

    CVxSelfDefineRadioBox() : CVxRadioBox(false) {}
};
