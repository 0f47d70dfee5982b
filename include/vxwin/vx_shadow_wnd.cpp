/*
 * Keeps a layered popup window around an owner window and paints a shadow into it. The owner
 * passes its messages to OnOwnerMessage, which moves, hides or redraws the shadow; Refresh asks
 * for the same from outside through a posted message. Create only records the owner, and the popup
 * is made by the first Render. The flags in m_state say whether the shadow counts as shown, and
 * most paths test them before acting. Render draws into an off-screen bitmap and gives it to the
 * system with its position and size.
 */
#include "vx_shadow_wnd.h"

#include "vx_bitmap.h"
#include "vx_kit_messages.h"
#include "vx_memory_dc.h"
#include "vx_skin_registry.h"

namespace {

const wchar_t kShadowClass[] = L"VxShadowWndClass";

// Posted to the shadow window: the refresh its owner's last picture asked for.
const UINT kRefreshMessage = WM_USER + 1;

// Registers once per process run; a class that already exists counts as success, and a failure is
// tried again on the next call.
BOOL RegisterShadowClass(WNDPROC procedure) {
    static BOOL registered = FALSE;
    if (registered) return TRUE;
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(NULL);
    windowClass.hCursor = LoadCursorW(NULL, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    windowClass.lpszClassName = kShadowClass;
    registered = RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    return registered;
}

bool IsEmptyRect(const RECT& rect) { return rect.right - rect.left == 0 || rect.bottom - rect.top == 0; }

}  // namespace

CShadowWnd::CShadowWnd()
    : m_owner(NULL),
      m_window(NULL),
      m_created(FALSE),
      m_size(4),
      m_state(0),
      m_lastOwnerSize(0),
      m_renderPending(FALSE),
      m_refreshPosted(FALSE),
      m_paintHook(NULL) {}

CShadowWnd::~CShadowWnd() {
    // A refresh still queued finds no object.
    if (m_window && IsWindow(m_window)) SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
}

LRESULT CALLBACK CShadowWnd::_WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kRefreshMessage) {
        // The window goes with its owner's WM_DESTROY, before the object.
        if (CShadowWnd* shadow = reinterpret_cast<CShadowWnd*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
            // Cleared before the refresh runs, so a new request made during it can be posted.
            shadow->m_refreshPosted = FALSE;
            shadow->_RefreshNow();
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Does nothing when already created. An owner set earlier is kept in preference to the one passed
// in.
void CShadowWnd::Create(HWND owner) {
    if (m_created) return;
    if (!m_owner) m_owner = owner;
    m_state = STATE_ENABLED;
    m_created = TRUE;
}

BOOL CShadowWnd::_MakeWindow() {
    if (m_window) return TRUE;
    if (!m_owner || !RegisterShadowClass(&CShadowWnd::_WindowProc)) return FALSE;
    // The layered style allows per-pixel alpha, and together with the transparent style it lets
    // mouse clicks fall through to what lies below.
    m_window = CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT, kShadowClass, L"", WS_POPUPWINDOW, CW_USEDEFAULT, 0,
                               0, 0, m_owner, NULL, GetModuleHandleW(NULL), NULL);
    if (!m_window) return FALSE;
    // _WindowProc finds the object through this pointer; the destructor sets it to zero.
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return TRUE;
}

// Clearing the shown flag is what makes the next WM_SIZE or refresh draw and show the shadow
// again.
void CShadowWnd::Hide() {
    if (m_window) ShowWindow(m_window, SW_HIDE);
    m_state &= ~static_cast<DWORD>(STATE_SHOWN);
}

void CShadowWnd::OnOwnerMessage(HWND owner, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_created) return;
    switch (message) {
    // Returns the object to its state before Create, so it can be created again for another owner.
    case WM_DESTROY:
        if (m_window) {
            ShowWindow(m_window, SW_HIDE);
            DestroyWindow(m_window);
        }
        m_window = NULL;
        m_owner = NULL;
        m_created = FALSE;
        m_state = 0;
        m_refreshPosted = FALSE;
        break;
    case WM_MOVE: {
        if (!(m_state & STATE_SHOWN)) break;
        RECT rect;
        GetWindowRect(owner, &rect);
        if (IsEmptyRect(rect)) {
            Hide();
            break;
        }
        // Only the position changes, as a layered window keeps its picture when moved. With an
        // owner at (100, 50) and a border of 4 the shadow goes to (96, 46).
        SetWindowPos(m_window, owner, rect.left - m_size, rect.top - m_size, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
        break;
    }
    case WM_SIZE: {
        if (wParam == SIZE_MINIMIZED) {
            Hide();
            m_lastOwnerSize = lParam;
            break;
        }
        RECT rect;
        GetWindowRect(owner, &rect);
        if (IsEmptyRect(rect)) {
            Hide();
            break;
        }
        if (GetWindowLongW(owner, GWL_STYLE) & WS_VISIBLE) {
            m_state |= STATE_OWNER_VISIBLE;
            // A shadow that was hidden is drawn at once, because it is about to be shown. One
            // already on screen is only marked, and the owner's next WM_PAINT draws it, so several
            // size changes before that paint cost one drawing.
            if (!(m_state & STATE_SHOWN)) {
                m_state |= STATE_SHOWN;
                Render(owner);
                if (m_window) ShowWindow(m_window, SW_SHOWNA);
            } else if (lParam != m_lastOwnerSize) {
                m_renderPending = TRUE;
            }
        }
        m_lastOwnerSize = lParam;
        break;
    }
    case WM_PAINT:
        if (m_renderPending) {
            Render(owner);
            m_renderPending = FALSE;
        }
        break;
    case WM_SHOWWINDOW:
        // A zero wParam means the owner is being hidden. Showing is not handled here: a WM_SIZE or
        // a refresh brings the shadow back.
        if ((m_state & STATE_ENABLED) && !wParam) {
            Hide();
            m_state &= ~static_cast<DWORD>(STATE_OWNER_VISIBLE);
        }
        break;
    case WM_EXITSIZEMOVE:
        // Draws once more when the user lets go of the border or title bar, so the shadow fits the
        // final size.
        if (m_state & STATE_SHOWN) Render(owner);
        break;
    default:
        // Anyone may post it: only a refresh asked for is made. WM_MOVING:
        // nothing.
        if (message == WM_VX_SHADOW_REFRESH && m_refreshPosted) {
            m_refreshPosted = FALSE;
            _RefreshNow();
        }
        break;
    }
}

// Several requests before the message arrives collapse into one through m_refreshPosted. Until the
// popup exists the message goes to the owner, which must pass it on to OnOwnerMessage. If it
// cannot be posted, the refresh is made at once. A shadow already shown needs none.
void CShadowWnd::Refresh() {
    if (!m_created || (m_state & STATE_SHOWN) || m_refreshPosted) return;
    HWND target = m_window ? m_window : m_owner;
    const UINT message = m_window ? kRefreshMessage : WM_VX_SHADOW_REFRESH;
    if (target && PostMessageW(target, message, 0, 0)) {
        m_refreshPosted = TRUE;
        return;
    }
    _RefreshNow();
}

void CShadowWnd::_RefreshNow() {
    if (!m_created || (m_state & STATE_SHOWN)) return;
    // The flags are built afresh from the owner's present style: a visible owner that is not
    // minimized gives a shown shadow, a minimized one only the owner-visible flag.
    m_state = STATE_ENABLED;
    const LONG style = GetWindowLongW(m_owner, GWL_STYLE);
    if (style & WS_VISIBLE) {
        m_state |= STATE_OWNER_VISIBLE;
        if (!(style & WS_MINIMIZE)) m_state |= STATE_SHOWN;
    }
    if (m_state & STATE_SHOWN) {
        Render(m_owner);
        if (m_window) ShowWindow(m_window, SW_SHOWNA);
    } else if (m_window) {
        ShowWindow(m_window, SW_HIDE);
    }
}

void CShadowWnd::Render(HWND owner) {
    if (!_MakeWindow()) return;
    RECT ownerRect;
    GetWindowRect(owner, &ownerRect);
    // The border is added on both sides: an owner of 300x200 with a border of 4 needs a canvas of
    // 308x208.
    const int width = ownerRect.right - ownerRect.left + 2 * m_size;
    const int height = ownerRect.bottom - ownerRect.top + 2 * m_size;
    CVxBitmap canvas;
    if (width <= 0 || height <= 0 || !canvas.Create(width, height)) return;
    VxMemoryDC dc(NULL, canvas.GetHandle());
    if (!dc.IsReady()) return;

    RECT rect = {0, 0, width, height};
    // The hook may paint the shadow itself; a nonzero result from it asks for the default shadow
    // as well.
    if (!m_paintHook || m_paintHook->OnShadowPaint(dc, &rect)) DrawDefaultShadow(dc, rect);

    POINT position = {ownerRect.left - m_size, ownerRect.top - m_size};
    SIZE size = {width, height};
    POINT source = {0, 0};
    // Constant alpha is full and the canvas's own alpha decides, which requires its colours to be
    // premultiplied by that alpha.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(m_window, NULL, &position, &size, dc, &source, 0, &blend, ULW_ALPHA);
}

void CShadowWnd::DrawDefaultShadow(HDC dc, const RECT& rect) {
    DrawShadowFromSkin(dc, rect, VxSkinRegistry::Instance().GetSkin("dlg_shadow"));
}

void CShadowWnd::DrawShadowFromSkin(HDC dc, const RECT& r, CVxSkinBase* skin) {
    if (!skin) return;
    const SIZE image = skin->GetSkinSize();
    const int w = image.cx, h = image.cy;
    // The corner size comes from the width alone and serves for the height too. A 20x20 picture
    // gives 9: corners take pixels 0 to 9 and 11 to 20, and the one-pixel strip from 9 to 10 is
    // stretched along each edge.
    const int a = (w - 2) / 2;
    struct Part {
        RECT source;
        RECT destination;
    } parts[] = {
        {{0, 0, a, a}, {r.left, r.top, r.left + a, r.top + a}},
        {{w - a, 0, w, a}, {r.right - a, r.top, r.right, r.top + a}},
        {{0, h - a, a, h}, {r.left, r.bottom - a, r.left + a, r.bottom}},
        {{w - a, h - a, w, h}, {r.right - a, r.bottom - a, r.right, r.bottom}},
        {{a, 0, a + 1, a}, {r.left + a, r.top, r.right - a, r.top + a}},
        {{a, h - a, a + 1, h}, {r.left + a, r.bottom - a, r.right - a, r.bottom}},
        {{0, a, a, a + 1}, {r.left, r.top + a, r.left + a, r.bottom - a}},
        {{w - a, a, w, a + 1}, {r.right - a, r.top + a, r.right, r.bottom - a}},
    };
    for (const Part& part : parts) skin->DrawPart(dc, &part.destination, &part.source);
}
