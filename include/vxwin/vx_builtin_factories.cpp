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

// "progress" CVxProgress

// "progressex" CVxProgressEx

// "imgbtn" CVxImageBtnWnd

// "skinbtn" CVxSkinBtnWnd

// "realwnd" CVxRealWnd

// "realwnd2" CVxRealWnd2

// "hr" CVxLine

// "check" CVxCheckBox

// "icon" CVxIconWnd

// "tabctrl" CVxTabCtrl

// "radio" CVxRadioBox

// "customradio" CVxSelfDefineRadioBox

// "richtext" CVxRichText

// "link" CVxLink

// "memimage" CVxMemoryImage

// "storageimage" CVxStorageImage

// "imgbtnsized" CVxImgbtnsized

// "imggray" CVxImgGray

// "imgex" CVxImageEx

// "imgrotale" CVxImageRotale

// "slider" VxSlider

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
    // "progress" CVxProgress
    // 8
    // "progressex" CVxProgressEx
    // 9
    // "imgbtn" CVxImageBtnWnd
    // 10
    // "skinbtn" CVxSkinBtnWnd
    // 11
    // "realwnd" CVxRealWnd
    // 12
    // "realwnd2" CVxRealWnd2
    // 13
    // "hr" CVxLine
    // 14
    // "check" CVxCheckBox
    // 15
    // "icon" CVxIconWnd
    // 16
    // "tabctrl" CVxTabCtrl
    // 17
    // "radio" CVxRadioBox
    // 18
    // "customradio" CVxSelfDefineRadioBox
    // 19
    // "richtext" CVxRichText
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
    // "slider" VxSlider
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
