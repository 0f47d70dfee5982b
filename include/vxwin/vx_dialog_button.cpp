/*
 * Loads as a dialog, then sets m_onlyDrawChild last so it wins.
 */
#include "vx_dialog_button.h"

BOOL CVxDialogButton::Load(const TiXmlElement* element) {
    const BOOL loaded = CVxDialog::Load(element);
    m_onlyDrawChild = 1;
    return loaded;
}
