// A hidden window that hands every message it receives to a sink object: the
// list window uses one as the host of its rows and for its timer.
#pragma once

#include <windows.h>

#include "window_impl.h"

// *handled arrives TRUE; the sink clears it for the messages it does not
// take, which then go to the default window procedure.
class IProcessMsgBack {
public:
    virtual LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) = 0;

protected:
    ~IProcessMsgBack() {}
};

class CVxMsgWnd : public ATL::CWindowImpl<CVxMsgWnd, ATL::CWindow, ATL::CWinTraits<0x6CF0000, 0x40100>> {
public:
    CVxMsgWnd() : m_sink(NULL) {}

    // Not owned; null sends every message to the default window procedure.
    void SetMsgSink(IProcessMsgBack* sink) { m_sink = sink; }
    IProcessMsgBack* GetMsgSink() const { return m_sink; }

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                              DWORD mapId = 0) override;

private:
    IProcessMsgBack* m_sink;
};
