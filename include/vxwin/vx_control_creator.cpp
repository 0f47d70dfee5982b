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

// "listwnd" CVxListWnd

// "listitem" CVxListItem

// "rundrect" CVxRoundRect

// "rundrectpath" CVxRoundRectPath

#include "controls/vx_expend_img.h"

// "realwndex" CVxRealWndEx

// "shadowtext" CVXShadowText

// "richtextex" CVxRichTextEx

#include "controls/vx_image_elements.h"

// "hrex" CVxLineEx

// "listscrollbar" CVxWindowScollBar

#include "controls/vx_dlg_btn_ex2.h"

// "richtext2" CVxRichText2Wnd

namespace {

// Empty until the first extended control joins the kit.
CVxWindow* VxCreateNothing(const char*, IVxControlCreator*) { return NULL; }

const VxElementFactory kExtendedFactories[] = {
    // 1
    // "listwnd" CVxListWnd, made with VxCreateContainerIfTag
    // 2
    // "listitem" CVxListItem, made with VxCreateContainerIfTag
    // 3
    // "rundrect" CVxRoundRect
    // 4
    // "rundrectpath" CVxRoundRectPath
    // 5
    &VxCreateIfTag<CVxExpendImg>,  // "expendimg"
    // 6
    // "realwndex" CVxRealWndEx
    // 7
    // "shadowtext" CVXShadowText
    // 8
    // "richtextex" CVxRichTextEx
    // 9
    &VxCreateIfTag<CVxImageEx2>,  // "imgex2"
    // 10
    // "hrex" CVxLineEx
    // 11
    // "listscrollbar" CVxWindowScollBar
    // 12
    &VxCreateIfTag<CVxDlgBtnEx2>,  // "dlgbtnEx2"
    // 13
    // "richtext2" CVxRichText2Wnd
    // end
    &VxCreateNothing,
};

}  // namespace

CVxWindow* CVxControlCreator::CreateControl(const char* tag) {
    return VxCreateFromTable(kExtendedFactories, sizeof(kExtendedFactories) / sizeof(kExtendedFactories[0]), tag, this);
}
