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

#include "controls/vx_text_elements.h"

#include "controls/vx_text_elements.h"

#include "controls/vx_image_wnd.h"

#include "controls/vx_image_elements.h"

#include "controls/vx_image_elements.h"

#include "controls/vx_progress.h"

#include "controls/vx_progress.h"

#include "controls/vx_image_btn_wnd.h"

#include "controls/vx_skin_buttons.h"

#include "controls/vx_real_wnd.h"

#include "controls/vx_real_wnd.h"

#include "controls/vx_line.h"

#include "controls/vx_check_boxes.h"

#include "controls/vx_file_images.h"

#include "controls/vx_tab_ctrl.h"  // "tabctrl" CVxTabCtrl

#include "controls/vx_check_boxes.h"

#include "controls/vx_check_boxes.h"

#include "controls/vx_richtext.h"  // "richtext" CVxRichText

#include "controls/vx_text_elements.h"

#include "controls/vx_file_images.h"

#include "controls/vx_file_images.h"

#include "controls/vx_skin_buttons.h"

#include "controls/vx_image_elements.h"

#include "controls/vx_image_elements.h"

#include "controls/vx_image_elements.h"

#include "controls/vx_slider.h"

#include "vx_dialog_button.h"

#include "controls/vx_file_images.h"

namespace {

const VxElementFactory kBuiltinFactories[] = {
    // 1
    &VxCreateContainerIfTag<CVxDialog>,  // "dlg"
    // 2
    &VxCreateIfTag<CVxStatic>,  // "text"
    // 3
    &VxCreateIfTag<CVxButton>,  // "button"
    // 4
    &VxCreateIfTag<CVxImageWnd>,  // "img"
    // 5
    &VxCreateIfTag<CVxImageBg>,  // "imgbg"
    // 6
    &VxCreateIfTag<CVxImageScroll>,  // "scrollimg"
    // 7
    &VxCreateIfTag<CVxProgress>,  // "progress"
    // 8
    &VxCreateIfTag<CVxProgressEx>,  // "progressex"
    // 9
    &VxCreateIfTag<CVxImageBtnWnd>,  // "imgbtn"
    // 10
    &VxCreateIfTag<CVxSkinBtnWnd>,  // "skinbtn"
    // 11
    &VxCreateIfTag<CVxRealWnd>,  // "realwnd"
    // 12
    &VxCreateIfTag<CVxRealWnd2>,  // "realwnd2"
    // 13
    &VxCreateIfTag<CVxLine>,  // "hr"
    // 14
    &VxCreateIfTag<CVxCheckBox>,  // "check"
    // 15
    &VxCreateIfTag<CVxIconWnd>,  // "icon"
    // 16
    &VxCreateContainerIfTag<CVxTabCtrl>,  // "tabctrl"
    // 17
    &VxCreateIfTag<CVxRadioBox>,  // "radio"
    // 18
    &VxCreateIfTag<CVxSelfDefineRadioBox>,  // "customradio"
    // 19
    &VxCreateIfTag<CVxRichText>,  // "richtext"
    // 20
    &VxCreateIfTag<CVxLink>,  // "link"
    // 21
    &VxCreateIfTag<CVxMemoryImage>,  // "memimage"
    // 22
    &VxCreateIfTag<CVxStorageImage>,  // "storageimage"
    // 23
    &VxCreateIfTag<CVxImgbtnsized>,  // "imgbtnsized"
    // 24
    &VxCreateIfTag<CVxImgGray>,  // "imggray"
    // 25
    &VxCreateIfTag<CVxImageEx>,  // "imgex"
    // 26
    &VxCreateIfTag<CVxImageRotale>,  // "imgrotale"
    // 27
    &VxCreateIfTag<VxSlider>,  // "slider"
    // 28
    &VxCreateContainerIfTag<CVxDialogButton>,  // "dlgbtn"
    // 29
    &VxCreateIfTag<CVxHIcon>,  // "hicon"
    // end
};

}  // namespace

CVxWindow* VxCreateBuiltinElement(const char* tag, IVxControlCreator* creator) {
    return VxCreateFromTable(kBuiltinFactories, sizeof(kBuiltinFactories) / sizeof(kBuiltinFactories[0]), tag, creator);
}
