/*
 * Runs a carousel of four pictures on three timers. The pause timer fires once and starts the
 * automatic slide, whose ticks raise an offset until the next picture fills the view; then the
 * pause is armed again. A click on a dot starts the manual slide instead, which goes picture by
 * picture to the target. Both slides share the offset and the current index, so only one of them
 * may run at a time.
 */
#include "vl_help_dlg.h"

#include "config/vl_config.h"
#include "report/vl_report.h"
#include "seams/shell_open.h"

namespace {

const int kViewWidth = 456;
const int kViewHeight = 228;
// Has to divide kViewWidth exactly: 456 / 76 = 6, so the sixth tick puts the incoming picture at 0
// to 456. With a remainder the last tick would carry it past the view's left edge.
const int kStep = 76;
const UINT kPauseMs = 2000;
const UINT kAutoTickMs = 50;
const UINT kManualTickMs = 5;
const UINT kFirstPicture = 10000;
const UINT kFirstDot = 31001;
const char* const kParked = "3000,3000,3000,3000";
const char* const kDotNormal[4] = {"helpimg1_normal", "helpimg2_normal", "helpimg3_normal", "helpimg4_normal"};
const char* const kDotHot[4] = {"helpimg1_hot", "helpimg2_hot", "helpimg3_hot", "helpimg4_hot"};

}  // namespace

VLHelpDlg::VLHelpDlg()
    : VLAppDialog<VLHelpDlg>(kLayoutId), m_offset(0), m_current(0), m_target(0), m_backward(TRUE), m_paused(FALSE) {}

VLHelpDlg::~VLHelpDlg() {}

UINT VLHelpDlg::PictureIdOfIndex(int index) { return index < 0 ? 0 : kFirstPicture + index % 4; }

UINT VLHelpDlg::DotIdOfIndex(int index) { return index < 0 ? 0 : kFirstDot + index % 4; }

int VLHelpDlg::PictureIndexOfId(UINT id) { return id > 9999 ? static_cast<int>(id - kFirstPicture) : -1; }

LRESULT VLHelpDlg::OnInitDialog(UINT, WPARAM, LPARAM) {
    for (int index = 3; index >= 0; --index) SetItemVisible(PictureIdOfIndex(index), TRUE);
    _PlacePicture(0, 0, 0, kViewWidth, kViewHeight);
    return 1;
}

LRESULT VLHelpDlg::OnShowWindow(UINT, WPARAM wParam, LPARAM) {
    // The host's own show handling comes first.
    SetMsgHandled(FALSE);
    if (wParam) {
        ResetSlideState();
        SetCurrentDot(0);
        // Hiding the page in mid-slide leaves two pictures partly in view, so all but the first
        // are parked outside it again.
        for (int index = 3; index >= 1; --index) SetItemAttribute(PictureIdOfIndex(index), "pos", kParked);
        _PlacePicture(0, 0, 0, kViewWidth, kViewHeight);
        SetTimer(TimerPause, kPauseMs);
    } else {
        KillTimer(TimerPause);
        KillTimer(TimerAutoSlide);
        KillTimer(TimerManualSlide);
    }
    return 0;
}

LRESULT VLHelpDlg::OnTimer(UINT, WPARAM wParam, LPARAM) {
    switch (wParam) {
    case TimerPause:
        SetTimer(TimerAutoSlide, kAutoTickMs);
        KillTimer(TimerPause);
        break;
    case TimerAutoSlide:
        _OnAutoSlideTick();
        break;
    case TimerManualSlide:
        _OnManualSlideTick();
        break;
    default:
        SetMsgHandled(FALSE);
    }
    return 0;
}

LRESULT VLHelpDlg::OnNotify(LPNMHDR header) {
    const VxItemNotify* item = VLItemNotify(header);
    const UINT id = item->itemId;
    const bool picture = id >= kFirstPicture && id < kFirstPicture + 4;
    const bool dot = id >= kFirstDot && id < kFirstDot + 4;
    switch (item->header.code) {
    case NM_VX_CLICK:
        if (dot) {
            SlideTo(kFirstPicture + (id - kFirstDot));
            return 0;
        }
        if (picture) {
            OpenHelpLink();
            return 0;
        }
        break;
    case NM_VX_MOUSE_MOVE:
        if (picture) {
            PauseAutoSlide();
            return 0;
        }
        break;
    case NM_VX_MOUSE_LEAVE:
        if (picture) {
            ResumeAutoSlide();
            return 0;
        }
        break;
    }
    SetMsgHandled(FALSE);
    return 0;
}

void VLHelpDlg::ResetSlideState() {
    m_offset = 0;
    m_current = 0;
    m_target = 0;
    m_backward = TRUE;
    m_paused = FALSE;
}

void VLHelpDlg::SetCurrentDot(int index) {
    for (int i = 0; i < 4; ++i) SetItemAttribute(DotIdOfIndex(i), "skin", kDotNormal[i]);
    if (index >= 0) SetItemAttribute(DotIdOfIndex(index), "skin", kDotHot[index % 4]);
}

// A slide under way runs on to a full picture, because only the pause timer is killed; the flag
// then keeps the end of that slide from arming the next pause.
void VLHelpDlg::PauseAutoSlide() {
    m_paused = TRUE;
    KillTimer(TimerPause);
}

void VLHelpDlg::ResumeAutoSlide() {
    m_paused = FALSE;
    SetTimer(TimerPause, kPauseMs);
}

void VLHelpDlg::OpenHelpLink() {
    // Only a web address goes to the shell: the address comes from the
    // downloaded configuration.
    OpenLink(velmarch::VLConfig::GetInstance()->GetHelpUrl(), LINK_WEB);
    velmarch::VLReport::GetInstance()->SetFieldNumber(L"vrkm_softOperate", L"clickHelp", 1);
}

void VLHelpDlg::SlideTo(UINT pictureId) {
    const int index = PictureIndexOfId(pictureId);
    if (index == m_current) return;
    // An automatic slide left running would go on adding to the offset that the manual one starts
    // from 0.
    KillTimer(TimerManualSlide);
    KillTimer(TimerPause);
    KillTimer(TimerAutoSlide);
    m_offset = 0;
    m_target = index;
    // The direction goes by index and does not wrap: from 0 to 3 the slide passes 1 and 2.
    m_backward = index < m_current;
    SetTimer(TimerManualSlide, kManualTickMs);
}

void VLHelpDlg::_PlacePicture(int index, int left, int top, int right, int bottom) {
    CStringA pos;
    pos.Format("%d,%d,%d,%d", left, top, right, bottom);
    SetItemAttribute(PictureIdOfIndex(index), "pos", pos);
}

void VLHelpDlg::_PlacePictureFromRight(int index, int leftFromRight, int rightFromRight) {
    CStringA pos;
    // The minus signs belong to the format so that a distance of 0 becomes "-0", the right edge; a
    // plain 0 would mean the left one.
    pos.Format("-%d,0,-%d,%d", leftFromRight, rightFromRight, kViewHeight);
    SetItemAttribute(PictureIdOfIndex(index), "pos", pos);
}

void VLHelpDlg::_StepForward() {
    // The current picture leaves to the left, the next one follows it in.
    _PlacePicture(m_current, -(m_offset + kViewWidth), 0, -m_offset, kViewHeight);
    // At offset 76 the call above passes -532 and -76, which count from the right edge and so mean
    // -76 to 380; this one passes 380 to 836, and the two pictures meet at 380.
    _PlacePicture((m_current + 1) % 4, kViewWidth - m_offset, 0, 2 * kViewWidth - m_offset, kViewHeight);
}

void VLHelpDlg::_OnAutoSlideTick() {
    m_offset += kStep;
    _StepForward();
    if (m_offset > kViewWidth - 1) {
        m_current = (m_current + 1) % 4;
        SetCurrentDot(m_current);
        KillTimer(TimerAutoSlide);
        m_offset = 0;
        if (!m_paused) SetTimer(TimerPause, kPauseMs);
    }
}

void VLHelpDlg::_OnManualSlideTick() {
    // Arrival is noticed one tick after the last move: two pictures take 12 moving ticks, and the
    // 13th stops the timer.
    if (m_current == m_target) {
        KillTimer(TimerManualSlide);
        if (!m_paused) SetTimer(TimerPause, kPauseMs);
        return;
    }
    m_offset += kStep;
    if (m_backward) {
        // The previous picture enters from the left, the current one leaves
        // to the right.
        _PlacePictureFromRight((m_current + 3) % 4, 2 * kViewWidth - m_offset, kViewWidth - m_offset);
        _PlacePicture(m_current, m_offset, 0, m_offset + kViewWidth, kViewHeight);
    } else {
        _StepForward();
    }
    if (m_offset > kViewWidth - 1) {
        // Adding 3 modulo 4 steps back by one without a negative index: 2 gives 5 % 4 = 1.
        m_current = (m_current + (m_backward ? 3 : 1)) % 4;
        m_offset = 0;
    }
    SetCurrentDot(m_current);
}
