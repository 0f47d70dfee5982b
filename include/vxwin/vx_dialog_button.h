// A dialog that is hit as one element, so that a group of elements acts as
// one button.
#pragma once

#include "vx_dialog.h"

class CVxDialogButton : public CVxDialog {
public:
    VX_DECLARE_TAG(CVxDialogButton, "dlgbtn")

    // Whatever the layout says, "onlydrawchild" is on after loading.
    BOOL Load(const TiXmlElement* element) override;
};
