// "richtextex": the markup of "richtext" measured and drawn with GDI+
// (fractional advances, anti-aliased), without the size and alignment tags,
// the YaHei line-up and the per-link colours.
#pragma once

#include "vx_richtext.h"

class CVxRichTextEx : public CVxRichText {
public:
    VX_DECLARE_TAG(CVxRichTextEx, "richtextex")

protected:
    IVxMarkupCanvas* CreateCanvas(HDC dc) override;
    void ReleaseCanvas(IVxMarkupCanvas* canvas) override;
    bool HasSizeAndAlignTags() const override { return false; }
    bool UsesYaHeiCorrection() const override { return false; }
};
