// "img": a named skin drawn into the element, whole or through a clip
// shape (pie, rectangle, parallelogram) with an optional alpha. It also
// holds the icon, caption and mask fields and the group membership that the
// image button draws and uses.
#pragma once

#include "vx_control_support.h"

// Clip types of "cliptype".
enum VxClipType {
    VX_CLIP_NONE = 0,
    VX_CLIP_PIE = 1,
    VX_CLIP_RECTANGLE = 2,
    VX_CLIP_PARALLELOGRAM = 3,
};

const int kVxMaxClipParams = 20;

// "clipparam": comma-separated decimal numbers, empty pieces skipped, at
// most kVxMaxClipParams of them; the rest of values stays 0. Answers the
// number read.
int ParseClipParams(const CString& text, int (&values)[kVxMaxClipParams]);

class CVxImageWnd : public CVxSkinnedElement {
public:
    VX_DECLARE_TAG(CVxImageWnd, "img")

    CVxImageWnd();
    ~CVxImageWnd() override;

    BOOL Load(const TiXmlElement* element) override;
    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;

    const CStringA& GetGroup() const { return m_group; }
    // The group joined at load; a group set later is stored but not joined.
    const VxGroupMembership& GetMembership() const { return m_membership; }

protected:
    void Paint(HDC dc) override;

    int m_sub;
    CStringA m_icon;
    CString m_caption;
    int m_captionTop;
    int m_iconTop;
    CStringA m_group;
    CStringA m_mask;
    int m_clipType;
    int m_alpha;
    CString m_clipParam;

private:
    void PaintClipped(HDC dc, CVxSkinBase* skin, const VxElementBox& box);

    VxGroupMembership m_membership;
};
