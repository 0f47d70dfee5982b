// The tags every container knows itself, tried in this order (an earlier
// tag wins); any other tag goes to the container's control creator.
//
// One line per tag, in the include list and in the table, each between
// lines that never change: a class that is not in the kit yet keeps its
// place as a comment naming its tag and class, and is skipped like any tag
// no factory answers.
#include "vx_builtin_factories.h"

#include "vx_element_factory.h"

// The header of each class, in the order of the table.

#include "vx_dialog.h"

// "text" CVxStatic

// "button" CVxButton

// "img" CVxImageWnd

// "imgbg" CVxImageBg

// "scrollimg" CVxImageScroll

#include "controls/vx_progress.h"  // "progress" CVxProgress

#include "controls/vx_progress.h"  // "progressex" CVxProgressEx

// "imgbtn" CVxImageBtnWnd

// "skinbtn" CVxSkinBtnWnd

#include "controls/vx_real_wnd.h"  // "realwnd" CVxRealWnd

#include "controls/vx_real_wnd.h"  // "realwnd2" CVxRealWnd2

#include "controls/vx_line.h"  // "hr" CVxLine

// "check" CVxCheckBox

// "icon" CVxIconWnd

#include "controls/vx_tab_ctrl.h"  // "tabctrl" CVxTabCtrl

// "radio" CVxRadioBox

// "customradio" CVxSelfDefineRadioBox

#include "controls/vx_richtext.h"  // "richtext" CVxRichText

// "link" CVxLink

// "memimage" CVxMemoryImage

// "storageimage" CVxStorageImage

// "imgbtnsized" CVxImgbtnsized

// "imggray" CVxImgGray

// "imgex" CVxImageEx

// "imgrotale" CVxImageRotale

#include "controls/vx_slider.h"  // "slider" VxSlider

#include "vx_dialog_button.h"

// "hicon" CVxHIcon

namespace {

const VxElementFactory kBuiltinFactories[] = {
    // 1
    &VxCreateContainerIfTag<CVxDialog>,  // "dlg"
    // 2
    // "text" CVxStatic
    // 3
    // "button" CVxButton
    // 4
    // "img" CVxImageWnd
    // 5
    // "imgbg" CVxImageBg
    // 6
    // "scrollimg" CVxImageScroll
    // 7
    &VxCreateIfTag<CVxProgress>,  // "progress"
    // 8
    &VxCreateIfTag<CVxProgressEx>,  // "progressex"
    // 9
    // "imgbtn" CVxImageBtnWnd
    // 10
    // "skinbtn" CVxSkinBtnWnd
    // 11
    &VxCreateIfTag<CVxRealWnd>,  // "realwnd"
    // 12
    &VxCreateIfTag<CVxRealWnd2>,  // "realwnd2"
    // 13
    &VxCreateIfTag<CVxLine>,  // "hr"
    // 14
    // "check" CVxCheckBox
    // 15
    // "icon" CVxIconWnd
    // 16
    &VxCreateContainerIfTag<CVxTabCtrl>,  // "tabctrl"
    // 17
    // "radio" CVxRadioBox
    // 18
    // "customradio" CVxSelfDefineRadioBox
    // 19
    &VxCreateIfTag<CVxRichText>,  // "richtext"
    // 20
    // "link" CVxLink
    // 21
    // "memimage" CVxMemoryImage
    // 22
    // "storageimage" CVxStorageImage
    // 23
    // "imgbtnsized" CVxImgbtnsized
    // 24
    // "imggray" CVxImgGray
    // 25
    // "imgex" CVxImageEx
    // 26
    // "imgrotale" CVxImageRotale
    // 27
    &VxCreateIfTag<VxSlider>,  // "slider"
    // 28
    &VxCreateContainerIfTag<CVxDialogButton>,  // "dlgbtn"
    // 29
    // "hicon" CVxHIcon
    // end
};

}  // namespace

CVxWindow* VxCreateBuiltinElement(const char* tag, IVxControlCreator* creator) {
    return VxCreateFromTable(kBuiltinFactories, sizeof(kBuiltinFactories) / sizeof(kBuiltinFactories[0]), tag, creator);
}
