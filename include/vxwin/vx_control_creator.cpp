// The kit's extended controls, tried in this order (an earlier tag wins).
// The list window and the list row are containers and get this creator,
// so the tags below are known inside them too.
//
// One line per tag, in the include list and in the table, each between
// lines that never change: a class that is not in the kit yet keeps its
// place as a comment naming its tag and class (and, for a container, that
// it is made with VxCreateContainerIfTag).
#include "vx_control_creator.h"

#include "vx_element_factory.h"

// The header of each class, in the order of the table.

#include "controls/vx_list_wnd.h"

#include "controls/vx_list_item.h"

#include "controls/vx_round_rect.h"  // "rundrect" CVxRoundRect

#include "controls/vx_round_rect.h"  // "rundrectpath" CVxRoundRectPath

#include "controls/vx_expend_img.h"

#include "controls/vx_real_wnd.h"

#include "controls/vx_shadow_text.h"  // "shadowtext" CVXShadowText

#include "controls/vx_richtext_ex.h"  // "richtextex" CVxRichTextEx

#include "controls/vx_image_elements.h"

#include "controls/vx_line.h"

#include "controls/vx_list_scroll_bar.h"

#include "controls/vx_dlg_btn_ex2.h"

#include "controls/vx_richtext2_wnd.h"  // "richtext2" CVxRichText2Wnd

namespace {

// Empty until the first extended control joins the kit.
CVxWindow* VxCreateNothing(const char*, IVxControlCreator*) { return NULL; }

const VxElementFactory kExtendedFactories[] = {
    // 1
    &VxCreateContainerIfTag<CVxListWnd>,  // "listwnd"
    // 2
    &VxCreateContainerIfTag<CVxListItem>,  // "listitem"
    // 3
    &VxCreateIfTag<CVxRoundRect>,  // "rundrect"
    // 4
    &VxCreateIfTag<CVxRoundRectPath>,  // "rundrectpath"
    // 5
    &VxCreateIfTag<CVxExpendImg>,  // "expendimg"
    // 6
    &VxCreateIfTag<CVxRealWndEx>,  // "realwndex"
    // 7
    &VxCreateIfTag<CVXShadowText>,  // "shadowtext"
    // 8
    &VxCreateIfTag<CVxRichTextEx>,  // "richtextex"
    // 9
    &VxCreateIfTag<CVxImageEx2>,  // "imgex2"
    // 10
    &VxCreateIfTag<CVxLineEx>,  // "hrex"
    // 11
    &VxCreateIfTag<CVxWindowScollBar>,  // "listscrollbar"
    // 12
    &VxCreateIfTag<CVxDlgBtnEx2>,  // "dlgbtnEx2"
    // 13
    &VxCreateIfTag<CVxRichText2Wnd>,  // "richtext2"
    // end
    &VxCreateNothing,
};

}  // namespace

CVxWindow* CVxControlCreator::CreateControl(const char* tag) {
    return VxCreateFromTable(kExtendedFactories, sizeof(kExtendedFactories) / sizeof(kExtendedFactories[0]), tag, this);
}
