// Message maps in the ATL/WTL vocabulary. A map is the body of
// ProcessWindowMessage: its entries are tested in order, and the first whose
// handler keeps the message handled ends the search with its result. A
// handler that declines clears the flag, and the search goes on to the next
// entry, a chained map, and finally the default window procedure.
//
// Two kinds of maps:
// - BEGIN_MSG_MAP: the ATL form; handlers get the flag as a BOOL& argument
//   (MESSAGE_HANDLER, COMMAND_ID_HANDLER, NOTIFY_CODE_HANDLER ...).
// - BEGIN_MSG_MAP_EX: the WTL form; the map keeps a flag of its own
//   (IsMsgHandled/SetMsgHandled), which the _EX entries set before each
//   handler and test after it. The map saves the flag when it is entered and
//   restores it when it returns, so a message sent from inside a handler
//   (and handled by the same map) cannot change the outer handler's answer.
// Both kinds take the entries of the other kind.
//
// Entries compare with `==`, not `case`, so a message number held in a
// variable (a registered message) is an entry like any other.
#pragma once

#include <windows.h>

#include "object_life.h"

namespace ATL {

// The handled flag of a BEGIN_MSG_MAP_EX map; starts cleared.
class CMsgHandledFlag {
public:
    CMsgHandledFlag() : m_value(FALSE) {}
    CMsgHandledFlag& operator=(BOOL value) {
        m_value = value;
        return *this;
    }
    operator BOOL() const { return m_value; }

private:
    BOOL m_value;
};

}  // namespace ATL

// Every entry ends the map, as handled, once a handler has deleted the
// object: nothing of it may be read or called any more.
#define BRENVOX_MAP_BODY_BEGIN_                                                                 \
    ATL::detail::ObjectWatch brenvoxMapWatch(ATL::detail::FramesOf(this));                      \
    BOOL bHandled = TRUE;                                                                       \
    (void)hWnd;                                                                                 \
    (void)uMsg;                                                                                 \
    (void)wParam;                                                                               \
    (void)lParam;                                                                               \
    (void)lResult;                                                                              \
    (void)bHandled;                                                                             \
    (void)brenvoxMapWatch;                                                                      \
    switch (dwMsgMapID) {                                                                       \
    case 0:

#define BEGIN_MSG_MAP(theClass)                                                                 \
public:                                                                                         \
    BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult, \
                              DWORD dwMsgMapID = 0) {                                           \
        BRENVOX_MAP_BODY_BEGIN_

// The flag lives in the object, so the map reads and restores it only while
// the object lives: a handler that deleted it ends the map as handled.
#define BEGIN_MSG_MAP_EX(theClass)                                                              \
public:                                                                                         \
    ATL::CMsgHandledFlag m_bMsgHandled;                                                         \
    BOOL IsMsgHandled() const { return m_bMsgHandled; }                                         \
    void SetMsgHandled(BOOL handled) { m_bMsgHandled = handled; }                               \
    BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult, \
                              DWORD dwMsgMapID = 0) {                                           \
        const BOOL outerHandled = m_bMsgHandled;                                                \
        ATL::detail::ObjectWatch brenvoxMapWatch(ATL::detail::FramesOf(this));                  \
        const BOOL taken = _ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID); \
        if (brenvoxMapWatch.Gone()) return TRUE;                                                \
        m_bMsgHandled = outerHandled;                                                           \
        return taken;                                                                           \
    }                                                                                           \
    BOOL _ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult, \
                               DWORD dwMsgMapID) {                                              \
        BRENVOX_MAP_BODY_BEGIN_

// A second section of the same map, reached with that map id.
#define ALT_MSG_MAP(msgMapID)                                                                   \
    break;                                                                                      \
    case msgMapID:

#define END_MSG_MAP()                                                                           \
    break;                                                                                      \
    default:                                                                                    \
        break;                                                                                  \
        }                                                                                       \
        return FALSE;                                                                           \
        }

// ---------------------------------------------------------------------------
// ATL entries: LRESULT handler(..., BOOL& bHandled)

// LRESULT func(UINT message, WPARAM, LPARAM, BOOL& handled)
#define MESSAGE_HANDLER(msg, func)                                                              \
    if (uMsg == static_cast<UINT>(msg)) {                                                       \
        bHandled = TRUE;                                                                        \
        lResult = func(uMsg, wParam, lParam, bHandled);                                         \
        if (brenvoxMapWatch.Gone() || bHandled) return TRUE;                                    \
    }

#define MESSAGE_RANGE_HANDLER(msgFirst, msgLast, func)                                          \
    if (uMsg >= static_cast<UINT>(msgFirst) && uMsg <= static_cast<UINT>(msgLast)) {            \
        bHandled = TRUE;                                                                        \
        lResult = func(uMsg, wParam, lParam, bHandled);                                         \
        if (brenvoxMapWatch.Gone() || bHandled) return TRUE;                                    \
    }

// LRESULT func(WORD notifyCode, WORD id, HWND control, BOOL& handled)
#define COMMAND_HANDLER(id, code, func)                                                         \
    if (uMsg == WM_COMMAND && LOWORD(wParam) == (id) && HIWORD(wParam) == (code)) {             \
        bHandled = TRUE;                                                                        \
        lResult = func(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam), bHandled); \
        if (brenvoxMapWatch.Gone() || bHandled) return TRUE;                                    \
    }

#define COMMAND_ID_HANDLER(id, func)                                                            \
    if (uMsg == WM_COMMAND && LOWORD(wParam) == (id)) {                                         \
        bHandled = TRUE;                                                                        \
        lResult = func(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam), bHandled); \
        if (brenvoxMapWatch.Gone() || bHandled) return TRUE;                                    \
    }

// LRESULT func(int idCtrl, LPNMHDR header, BOOL& handled)
#define NOTIFY_HANDLER(id, cd, func)                                                            \
    if (uMsg == WM_NOTIFY && reinterpret_cast<LPNMHDR>(lParam)->idFrom == static_cast<UINT_PTR>(id) && \
        reinterpret_cast<LPNMHDR>(lParam)->code == static_cast<UINT>(cd)) {                     \
        bHandled = TRUE;                                                                        \
        lResult = func(static_cast<int>(wParam), reinterpret_cast<LPNMHDR>(lParam), bHandled);  \
        if (brenvoxMapWatch.Gone() || bHandled) return TRUE;                                    \
    }

#define NOTIFY_ID_HANDLER(id, func)                                                             \
    if (uMsg == WM_NOTIFY && reinterpret_cast<LPNMHDR>(lParam)->idFrom == static_cast<UINT_PTR>(id)) { \
        bHandled = TRUE;                                                                        \
        lResult = func(static_cast<int>(wParam), reinterpret_cast<LPNMHDR>(lParam), bHandled);  \
        if (brenvoxMapWatch.Gone() || bHandled) return TRUE;                                    \
    }

#define NOTIFY_CODE_HANDLER(cd, func)                                                           \
    if (uMsg == WM_NOTIFY && reinterpret_cast<LPNMHDR>(lParam)->code == static_cast<UINT>(cd)) { \
        bHandled = TRUE;                                                                        \
        lResult = func(static_cast<int>(wParam), reinterpret_cast<LPNMHDR>(lParam), bHandled);  \
        if (brenvoxMapWatch.Gone() || bHandled) return TRUE;                                    \
    }

// The map of a base class or mix-in (a template name with commas is fine).
#define CHAIN_MSG_MAP(...)                                                                      \
    {                                                                                           \
        if (__VA_ARGS__::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult) || brenvoxMapWatch.Gone()) \
            return TRUE;                                                                        \
    }

#define CHAIN_MSG_MAP_MEMBER(theChainMember)                                                    \
    {                                                                                           \
        if ((theChainMember).ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult) || brenvoxMapWatch.Gone()) \
            return TRUE;                                                                        \
    }

// Child windows' notifications back to the child, as message + OCM__BASE.
#define REFLECT_NOTIFICATIONS()                                                                 \
    {                                                                                           \
        bHandled = TRUE;                                                                        \
        lResult = this->ReflectNotifications(uMsg, wParam, lParam, bHandled);                   \
        if (brenvoxMapWatch.Gone() || bHandled) return TRUE;                                    \
    }

#define REFLECT_NOTIFY_CODE(cd)                                                                 \
    if (uMsg == WM_NOTIFY && reinterpret_cast<LPNMHDR>(lParam)->code == static_cast<UINT>(cd)) { \
        bHandled = TRUE;                                                                        \
        lResult = this->ReflectNotifications(uMsg, wParam, lParam, bHandled);                   \
        if (brenvoxMapWatch.Gone() || bHandled) return TRUE;                                    \
    }

// In a child window: reflected messages it did not take go to the default
// window procedure as the original message.
#define DEFAULT_REFLECTION_HANDLER()                                                            \
    if (this->DefaultReflectionHandler(hWnd, uMsg, wParam, lParam, lResult)) return TRUE;

// ---------------------------------------------------------------------------
// WTL entries: the map's own flag (SetMsgHandled(FALSE) declines)

// LRESULT func(UINT message, WPARAM, LPARAM)
#define MESSAGE_HANDLER_EX(msg, func)                                                           \
    if (uMsg == static_cast<UINT>(msg)) {                                                       \
        SetMsgHandled(TRUE);                                                                    \
        lResult = func(uMsg, wParam, lParam);                                                   \
        if (brenvoxMapWatch.Gone() || IsMsgHandled()) return TRUE;                              \
    }

#define MESSAGE_RANGE_HANDLER_EX(msgFirst, msgLast, func)                                       \
    if (uMsg >= static_cast<UINT>(msgFirst) && uMsg <= static_cast<UINT>(msgLast)) {            \
        SetMsgHandled(TRUE);                                                                    \
        lResult = func(uMsg, wParam, lParam);                                                   \
        if (brenvoxMapWatch.Gone() || IsMsgHandled()) return TRUE;                              \
    }

// void func(UINT notifyCode, int id, HWND control)
#define COMMAND_ID_HANDLER_EX(id, func)                                                         \
    if (uMsg == WM_COMMAND && LOWORD(wParam) == (id)) {                                         \
        SetMsgHandled(TRUE);                                                                    \
        func(static_cast<UINT>(HIWORD(wParam)), static_cast<int>(LOWORD(wParam)), reinterpret_cast<HWND>(lParam)); \
        lResult = 0;                                                                            \
        if (brenvoxMapWatch.Gone() || IsMsgHandled()) return TRUE;                              \
    }

// LRESULT func(LPNMHDR header)
#define NOTIFY_HANDLER_EX(id, cd, func)                                                         \
    if (uMsg == WM_NOTIFY && reinterpret_cast<LPNMHDR>(lParam)->idFrom == static_cast<UINT_PTR>(id) && \
        reinterpret_cast<LPNMHDR>(lParam)->code == static_cast<UINT>(cd)) {                     \
        SetMsgHandled(TRUE);                                                                    \
        lResult = func(reinterpret_cast<LPNMHDR>(lParam));                                      \
        if (brenvoxMapWatch.Gone() || IsMsgHandled()) return TRUE;                              \
    }

#define NOTIFY_ID_HANDLER_EX(id, func)                                                          \
    if (uMsg == WM_NOTIFY && reinterpret_cast<LPNMHDR>(lParam)->idFrom == static_cast<UINT_PTR>(id)) { \
        SetMsgHandled(TRUE);                                                                    \
        lResult = func(reinterpret_cast<LPNMHDR>(lParam));                                      \
        if (brenvoxMapWatch.Gone() || IsMsgHandled()) return TRUE;                              \
    }

#define NOTIFY_CODE_HANDLER_EX(cd, func)                                                        \
    if (uMsg == WM_NOTIFY && reinterpret_cast<LPNMHDR>(lParam)->code == static_cast<UINT>(cd)) { \
        SetMsgHandled(TRUE);                                                                    \
        lResult = func(reinterpret_cast<LPNMHDR>(lParam));                                      \
        if (brenvoxMapWatch.Gone() || IsMsgHandled()) return TRUE;                              \
    }
