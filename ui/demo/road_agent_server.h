// The demo build's door for a driver outside the process: the window
// tests' agent (tests/support/ui_agent.h) on a thread of its own, answering
// one-line requests over a loopback TCP connection. tools/demo.sh walks the
// user's road through it when there is no display to show, and the
// end-to-end test drives the program with real X clicks where it reads
// the screen positions and texts from it. The shipped program carries
// none of it.
//
// The server listens on 127.0.0.1 at a port of the system's choosing and
// writes that port, in decimal, and a random token, in hexadecimal, to the
// file the driver named ("<port> <token>", written under another name and
// renamed, so a reader never sees half of it). A connection that does not
// begin with the token is refused: another program on the machine cannot
// drive the windows. One connection at a time; each request is one line of
// words separated by spaces, at most a few hundred bytes (a longer one ends
// the connection), each answer one line: "ok" with what was asked, or
// "error" with why. Texts in answers are UTF-8 with "\\", "\n" and "\r"
// escaped by a backslash. The requests are listed in road_agent_server.cpp.
#pragma once

#include <windows.h>

#include <string>

#include "copy_gate.h"
#include "cstring.h"
#include "window_freeze.h"

class UiAgent;

class RoadAgentServer {
public:
    RoadAgentServer();
    ~RoadAgentServer();
    RoadAgentServer(const RoadAgentServer&) = delete;
    RoadAgentServer& operator=(const RoadAgentServer&) = delete;

    // On the interface thread, before the windows are made: the agent's
    // window belongs to this thread. FALSE (with the reason printed) when
    // the port cannot be opened or its file not written.
    BOOL Start(const wchar_t* portFile);
    // After the windows have ended: the server answers no more and its
    // thread ends.
    void Stop();

    // One request's answer (the agent's thread).
    std::string Answer(UiAgent& agent, const std::string& request);

private:
    void _Serve(UiAgent& agent);
    void _ServeConnection(UiAgent& agent, UINT_PTR connection);

    UiAgent* m_agent;
    UINT_PTR m_listener;
    std::string m_token;
    volatile LONG m_stopping;
    WindowFreeze m_freeze;
    CopyGate m_copyGate;
};
