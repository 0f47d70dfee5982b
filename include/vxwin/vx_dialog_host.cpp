// Layouts, creation and the modal loop of the dialog host.
#include "vx_dialog_host.h"

#include <shlwapi.h>

#include "tinyxml.h"
#include "vx_host_post_guard.h"
#include "vx_kit_messages.h"
#include "vx_kit_send.h"
#include "vx_layer_layout.h"
#include "vx_notify.h"
#include "vx_present_pending.h"
#include "vx_resource_loader.h"
#include "system/xml_text.h"

namespace {

const TiXmlElement* ChildNamed(const TiXmlElement& parent, const char* name) { return parent.FirstChildElement(name); }

const char* HeightText(const TiXmlElement* element) {
    const char* height = element ? element->Attribute("height") : NULL;
    return height ? height : "";
}

void SetRootPos(CVxDialog& root, const char* format, int height) {
    CStringA pos;
    pos.Format(format, height);
    root.SetAttribute("pos", pos, TRUE);
}

bool IsKeyboardOrMouseMessage(UINT message) {
    return (message >= WM_KEYDOWN && message <= WM_UNICHAR) || (message >= WM_MOUSEMOVE && message <= WM_XBUTTONDBLCLK);
}

}  // namespace

CVxDialogHost::CVxDialogHost(UINT layoutId)
    : m_hoverElement(0),
      m_pushedElement(0),
      m_rightElement(0),
      m_trackTarget(0),
      m_trackingArmed(FALSE),
      m_captured(FALSE),
      m_movable(TRUE),
      m_width(0),
      m_height(0),
      m_minWidth(0),
      m_minHeight(0),
      m_style(0),
      m_exStyle(0),
      m_headerLoaded(FALSE),
      m_bodyLoaded(FALSE),
      m_footerLoaded(FALSE),
      m_headerFills(FALSE),
      m_resizable(FALSE),
      m_holdSize(FALSE),
      m_layoutLoaded(FALSE),
      m_dirty(FALSE),
      m_fullRepaint(TRUE),
      m_tooltip(NULL),
      m_tooltipWanted(FALSE),
      m_updateRegion(NULL),
      m_plainDrag(FALSE),
      m_savedDragSetting(-1),
      m_drawBorder(TRUE),
      m_endFlag(FALSE),
      m_endCode(0),
      m_creationError(0),
      m_layoutId(layoutId),
      m_shadowOn(TRUE),
      m_firstShowPending(TRUE),
      m_firstPaintPending(TRUE),
      m_glassOption(FALSE),
      m_glassActive(FALSE),
      m_borderHitCode(HTCLIENT),
      m_layeredAlpha(255),
      m_creator(&m_ownCreator),
      m_bMsgHandled(FALSE) {
    SetControlCreator(NULL);
}

CVxDialogHost::~CVxDialogHost() {
    // The window class's template has let the window go already; what is
    // left of the element tree goes while the host's own creator still exists.
    DestroyLayout();
    _DropUpdateRegion();
}

void CVxDialogHost::SetControlCreator(IVxControlCreator* creator) {
    m_creator = creator ? creator : &m_ownCreator;
    m_header.SetControlCreator(m_creator);
    m_body.SetControlCreator(m_creator);
    m_footer.SetControlCreator(m_creator);
}

void CVxDialogHost::DestroyLayout() {
    m_header.SendElementMessage(WM_DESTROY, 0, 0);
    m_body.SendElementMessage(WM_DESTROY, 0, 0);
    m_footer.SendElementMessage(WM_DESTROY, 0, 0);
    m_headerLoaded = m_bodyLoaded = m_footerLoaded = FALSE;
    m_layoutLoaded = FALSE;
    m_hoverElement = m_pushedElement = m_rightElement = m_trackTarget = 0;
}

BOOL CVxDialogHost::LoadLayoutResource(UINT id) {
    VxByteBuffer data;
    if (!VxResourceLoader::Instance().GetResourceData(id, data, L"xml")) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return FALSE;
    }
    // Resource bytes carry no terminator.
    data.push_back(0);
    if (LoadLayout(reinterpret_cast<const char*>(&data[0]))) return TRUE;
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
}

BOOL CVxDialogHost::LoadLayout(const char* xmlText) {
    m_layoutLoaded = FALSE;
    m_headerFills = FALSE;
    m_style = VX_LAYER_BASE_STYLE;
    m_exStyle = VX_LAYER_BASE_EX_STYLE;
    DestroyLayout();

    // Too deep a layout is refused before the parser (which recurses) sees it.
    TiXmlDocument document;
    const bool parsed = ParseXmlText(document, xmlText, TIXML_ENCODING_UTF8);
    const TiXmlElement* layer = document.RootElement();
    if (!parsed || !layer || strcmp(layer->Value(), "layer") != 0) {
        InvalidateAll();
        return FALSE;
    }

    VxLayerSettings settings;
    VxReadLayerSettings(*layer, &settings);
    m_frameSkin = settings.frameSkin;
    m_title = settings.title;
    m_width = settings.width;
    m_height = settings.height;
    m_minWidth = settings.minWidth;
    m_minHeight = settings.minHeight;
    m_style = settings.style;
    m_exStyle = settings.exStyle;
    m_resizable = settings.resizable;
    m_holdSize = settings.holdSize;
    m_movable = settings.movable;

    const TiXmlElement* header = ChildNamed(*layer, "header");
    const TiXmlElement* footer = ChildNamed(*layer, "footer");
    const TiXmlElement* body = ChildNamed(*layer, "body");
    BOOL headerSaysFull = FALSE;
    m_headerLoaded = m_header.Load(header);
    if (m_headerLoaded) {
        SetRootPos(m_header, "0,0,-0,%d", StrToIntA(HeightText(header)));
        headerSaysFull = CStringA(HeightText(header)).CompareNoCase("full") == 0;
    }
    m_footerLoaded = m_footer.Load(footer);
    if (m_footerLoaded) SetRootPos(m_footer, "0,-%d,-0,-0", StrToIntA(HeightText(footer)));
    m_bodyLoaded = m_body.Load(body);
    if (m_bodyLoaded) m_body.SetAttribute("pos", "0,0,-0,-0", TRUE);
    if (m_headerLoaded && headerSaysFull && !m_bodyLoaded && !m_footerLoaded) {
        m_headerFills = TRUE;
        m_header.SetAttribute("pos", "0,0,-0,-0", TRUE);
    }

    m_layoutLoaded = TRUE;
    if (HostWindow()) {
        if (!_RepositionItems()) return TRUE;
        m_hoverElement = 0;
        m_pushedElement = 0;
    }
    return TRUE;
}

HWND CVxDialogHost::Create(HWND parent, UINT id, LPCRECT rect) {
    // The window class's handlers run from here on (its window's creation
    // and first messages) and may delete this object: NULL then.
    ATL::detail::ObjectWatch watch(_LifeFrames());
    // A window of this host that still exists goes first; the elements stay
    // and report to the new one.
    if (HostWindow() && IsWindow(HostWindow())) DestroyWindow(HostWindow());
    if (watch.Gone()) return NULL;
    m_creationError = 0;
    if (!m_layoutLoaded) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        if (m_layoutId == 0 || !LoadLayoutResource(m_layoutId)) {
            m_creationError = GetLastError();
            return NULL;
        }
    }

    RECT r = {0, 0, m_width, m_height};
    if (rect) r = *rect;
    if (r.right - r.left < m_minWidth) r.right = r.left + m_minWidth;
    if (r.bottom - r.top < m_minHeight) r.bottom = r.top + m_minHeight;

    SetLastError(0);
    HWND created = _CreateWindow(parent, GetWindowStyle(), GetWindowExStyle(), id);
    if (watch.Gone()) return NULL;
    if (!created) {
        // A handler that refused the window leaves the system no reason.
        m_creationError = GetLastError() ? GetLastError() : ERROR_CANCELLED;
        return NULL;
    }
    SendMessageW(created, WM_INITDIALOG, reinterpret_cast<WPARAM>(created), 0);
    if (watch.Gone()) return NULL;
    if (m_headerLoaded) m_header.ShowRealWindows(TRUE);
    if (m_footerLoaded) m_footer.ShowRealWindows(TRUE);
    if (m_bodyLoaded) m_body.ShowRealWindows(TRUE);
    if (watch.Gone()) return NULL;
    if (HostWindow()) MoveWindow(HostWindow(), r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
    if (watch.Gone()) return NULL;
    if (HostWindow() == created && m_width && m_height && !_RepositionItems()) return NULL;
    // Its own handlers may have destroyed the window while it was made.
    if (!HostWindow()) m_creationError = ERROR_CANCELLED;
    return HostWindow();
}

HWND CVxDialogHost::_CreateWindow(HWND parent, DWORD style, DWORD exStyle, UINT id) {
    if (HostWindow()) return HostWindow();
    if (!style) style = m_style;
    if (!exStyle) exStyle = m_exStyle;
    ATL::detail::ObjectWatch watch(_LifeFrames());
    HWND window = CreateHostWindow(parent, m_title, style, exStyle, id);
    // A handler of the window's first messages may have deleted the object.
    if (!window || watch.Gone()) return NULL;
    VxGuardHostWindow(window);

    m_header.SetContainer(window);
    m_body.SetContainer(window);
    m_footer.SetContainer(window);
    // A message-only window is never seen: it gets neither tooltip nor shadow.
    const bool messageOnly = parent == HWND_MESSAGE;
    if (m_tooltip) DestroyWindow(m_tooltip);
    m_tooltip = NULL;
    // A tooltip is a top-level window of its own, slow to make under Wine;
    // it is made when the mouse first comes, so that the pages hidden at
    // start and the windows never pointed at cost none.
    m_tooltipWanted = messageOnly ? FALSE : TRUE;
    _DropUpdateRegion();
    if (m_shadowOn && !messageOnly && !(GetWindowLongW(window, GWL_STYLE) & WS_CHILD)) m_shadow.Create(window);
    m_firstShowPending = TRUE;
    m_firstPaintPending = TRUE;
    m_glassActive = FALSE;
    if (m_glassOption) {
        m_glassActive = _SetUpGlass();
        if (m_glassActive)
            SetWindowLongW(window, GWL_EXSTYLE, GetWindowLongW(window, GWL_EXSTYLE) & ~static_cast<LONG>(WS_EX_LAYERED));
    }
    return window;
}

UINT CVxDialogHost::DoModal(HWND owner, LPCRECT rect) {
    // Every step from Create on runs the window class's handlers, which may
    // delete this object: then the owner is given back and the answer is 0.
    ATL::detail::ObjectWatch watch(_LifeFrames());
    // No modal window of the kit is ever recorded, so the active window is
    // the owner when none is given.
    if (!owner) owner = GetActiveWindow();
    BOOL disabledOwner = FALSE;
    if (owner && owner != GetDesktopWindow() && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        disabledOwner = TRUE;
    }

    m_endFlag = FALSE;
    m_endCode = 0;
    HWND window = Create(owner, 0, rect);
    if (!window || watch.Gone()) {
        if (disabledOwner) EnableWindow(owner, TRUE);
        return 0;
    }
    if (!rect) _CentreOnOwner();

    if (!watch.Gone()) _BringToFront(window);
    if (!watch.Gone()) RunModalLoop();
    if (watch.Gone()) {
        if (disabledOwner) EnableWindow(owner, TRUE);
        return 0;
    }

    m_endFlag = FALSE;
    window = HostWindow();
    if (window)
        SetWindowPos(window, NULL, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    if (disabledOwner) {
        EnableWindow(owner, TRUE);
        if (window && GetActiveWindow() == window) SetActiveWindow(owner);
    }
    if (watch.Gone()) return 0;
    // The answer is taken first: the window's last messages may delete the object.
    const UINT code = m_endCode;
    if (window) DestroyWindow(window);
    return code;
}

void CVxDialogHost::_BringToFront(HWND window) {
    // Into the foreground even when another program has it: the foreground
    // lock is lifted for this one call and given back as it was, and the
    // input of the foreground window's thread is borrowed only around it.
    HWND foreground = GetForegroundWindow();
    const DWORD foregroundThread = foreground ? GetWindowThreadProcessId(foreground, NULL) : 0;
    DWORD lockTimeout = 0;
    const BOOL lockKnown = SystemParametersInfoW(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &lockTimeout, 0);
    const BOOL lockLifted = lockKnown && lockTimeout != 0 &&
                            SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, NULL, 0);
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    const DWORD ownThread = GetCurrentThreadId();
    if (foregroundThread && foregroundThread != ownThread) {
        const BOOL attached = AttachThreadInput(ownThread, foregroundThread, TRUE);
        SetForegroundWindow(window);
        if (attached) AttachThreadInput(ownThread, foregroundThread, FALSE);
    } else if (!foreground) {
        SetForegroundWindow(window);
    }
    if (lockLifted)
        SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, reinterpret_cast<PVOID>(static_cast<UINT_PTR>(lockTimeout)),
                              0);
    if (IsWindow(window) && (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYERED)) PostMessageW(window, WM_PAINT, 0, 0);
}

void CVxDialogHost::RunModalLoop() {
    ATL::detail::ObjectWatch watch(_LifeFrames());
    VxPresentPacer pacer;
    for (;;) {
        MSG message;
        // A quit message waiting belongs to the loop outside this one.
        if (PeekMessageW(&message, NULL, 0, 0, PM_NOREMOVE) && message.message == WM_QUIT) break;
        HWND window = HostWindow();
        if (m_endFlag || !window || !IsWindow(window)) break;
        const BOOL got = GetMessageW(&message, NULL, 0, 0);
        if (got == -1) continue;
        if (!got) {
            // Taken out of the queue while waiting: put it back for the
            // outer loop, which must end too.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (message.message == WM_PAINT) {
            // Nothing but paints waits in the queue. A stream's next picture
            // waits for its frame; the system gives a window that still needs
            // painting the same message again. A paint posted to a window
            // that needs none (a layered window's present) is no change.
            if (!pacer.IsDue() && GetUpdateRect(message.hwnd, NULL, FALSE)) {
                pacer.WaitForTheFrame();
                continue;
            }
            DispatchMessageW(&message);
            if (watch.Gone()) return;
            // The other windows' paints go in the same picture.
            pacer.Present(TRUE);
            if (watch.Gone()) return;
            continue;
        }
        // What the messages before this one changed is on the screen before
        // this one runs: a click's page must not wait behind the next
        // message, timer or input, nor the next click; a stream's changes
        // wait for their frame.
        if (pacer.IsDue()) {
            pacer.Present();
            if (watch.Gone()) return;
        }
        if (!PreTranslateMessage(&message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (watch.Gone()) return;
        pacer.Dispatched(message.message);
    }
}

BOOL CVxDialogHost::PreTranslateMessage(MSG* message) {
    if (!message || !IsKeyboardOrMouseMessage(message->message)) return FALSE;
    HWND host = HostWindow();
    HWND target = GetFocus();
    if (target && target != host && IsChild(host, target)) {
        while (GetParent(target) != host) target = GetParent(target);
    }
    if (target && SendMessageW(target, WM_FORWARDMSG, 0, reinterpret_cast<LPARAM>(message)) == 1) return TRUE;
    return IsDialogMessageW(host, message);
}

void CVxDialogHost::EndDialog(UINT code) {
    m_endCode = code;
    m_endFlag = TRUE;
    // Wakes the loop's GetMessageW so that it sees the flag.
    PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
}

void CVxDialogHost::RepositionItems(BOOL) { _RepositionItems(); }

BOOL CVxDialogHost::_RepositionItems() {
    // A placement may run the window class's code (a real window reports its
    // move), which may delete this object: nothing of it is read afterwards.
    ATL::detail::ObjectWatch watch(_LifeFrames());
    HWND window = HostWindow();
    if (!window) return TRUE;
    RECT client;
    GetClientRect(window, &client);
    if (client.right - client.left == 0) return TRUE;

    WINDOWPOS position = {};
    position.x = client.left;
    position.y = client.top;
    position.cx = client.right - client.left;
    position.cy = client.bottom - client.top;
    position.flags = SWP_SHOWWINDOW;
    RECT header = {0, 0, 0, 0};
    RECT footer = {0, 0, 0, 0};
    if (m_headerLoaded) {
        m_header.SendElementMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
        if (watch.Gone()) return FALSE;
        m_header.GetRect(&header);
    }
    if (m_footerLoaded) {
        m_footer.SendElementMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
        if (watch.Gone()) return FALSE;
        m_footer.GetRect(&footer);
        position.cy = footer.bottom - footer.top;
        position.y = client.bottom - position.cy;
        m_footer.SendElementMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
        if (watch.Gone()) return FALSE;
    }
    if (m_bodyLoaded) {
        const int footerHeight = m_footerLoaded ? footer.bottom - footer.top : 0;
        const int headerBottom = m_headerLoaded ? header.bottom : 0;
        position.y = headerBottom;
        position.cy = client.bottom - footerHeight - headerBottom;
        m_body.SendElementMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
        if (watch.Gone()) return FALSE;
    }
    InvalidateAll();
    return TRUE;
}

CVxWindow* CVxDialogHost::FindChildByCmdID(UINT id) {
    if (CVxWindow* found = m_header.FindChildByCmdID(id)) return found;
    if (CVxWindow* found = m_body.FindChildByCmdID(id)) return found;
    return m_footer.FindChildByCmdID(id);
}

BOOL CVxDialogHost::IsRefusedSender(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!VxIsHostSendOnlyMessage(message)) return FALSE;
    return !VxIsOwnThreadMessage(window, message, wParam, lParam, !VxIsHostWindowGuarded(window));
}

LRESULT CVxDialogHost::_SendItemNotify(UINT code, UINT itemId, const char* tag) {
    return SendHostItemNotify(HostWindow(), code, itemId, tag);
}
