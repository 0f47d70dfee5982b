// The requests (layout: a dialog's layout id, 100 for the main window;
// id: an element's command id):
//   ping                        ok
//   host <layout>               ok <window handle in decimal, 0 when none>
//   text <layout> <id>          ok <the element's text>
//   visible <layout> <id>       ok 1|0   (with every ancestor)
//   enabled <layout> <id>       ok 1|0
//   checked <layout> <id>       ok 1|0   (a check box)
//   style <layout> <id>         ok <the element's style class>
//   skin <layout> <id>          ok <the skin an image element draws>
//   centre <layout> <id>        ok <x> <y>   the element's centre on the screen;
//                               an error when it is missing or hidden
//   window <layout>             ok <left> <top> <right> <bottom> <visible 1|0> <minimised 1|0>
//   click <layout> <id>         mouse messages posted at the element's centre
//   hover <layout> <id>         a mouse move posted there
//   timer <layout> <timer id>   a WM_TIMER posted and dispatched
//   answer <1|2> [ms]           the next message box not answered yet, OK or Cancel
//   boxtext [ms]                that box's visible lines, joined by "\n"
//   state                       ok <key>=<value> ... (road_queries.h)
//   rows                        ok <image id>,<x>,<y>,<check mark skin> ...
//                               the check step's list rows, centres on the screen
//   bye                         the connection ends
#include <winsock2.h>

#include "road_agent_server.h"

#include <stdio.h>
#include <stdlib.h>

#include <sstream>
#include <vector>

#include "road_queries.h"
#include "ui_agent.h"

namespace {

const DWORD kPollMs = 200;
const DWORD kDefaultWaitMs = 20000;

CRITICAL_SECTION g_failureLock;
std::string g_lastFailure;

void RecordFailure(const char* message) {
    EnterCriticalSection(&g_failureLock);
    g_lastFailure = message;
    LeaveCriticalSection(&g_failureLock);
}

std::string LastFailure() {
    EnterCriticalSection(&g_failureLock);
    const std::string failure = g_lastFailure;
    LeaveCriticalSection(&g_failureLock);
    return failure;
}

std::string Escaped(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

std::string Utf8(const CString& text) { return std::string(CW2A(text, CP_UTF8)); }

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
}

UINT Number(const std::string& word) { return static_cast<UINT>(strtoul(word.c_str(), NULL, 10)); }

std::string Flag(BOOL value) { return value ? "1" : "0"; }

BOOL SendAll(SOCKET connection, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        const int n = send(connection, data.data() + sent, static_cast<int>(data.size() - sent), 0);
        if (n <= 0) return FALSE;
        sent += n;
    }
    return TRUE;
}

// Waits up to the poll period for the socket to become readable.
BOOL Readable(SOCKET socket) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(socket, &set);
    timeval wait = {0, static_cast<long>(kPollMs * 1000)};
    return select(0, &set, NULL, NULL, &wait) > 0;
}

BOOL WritePortFile(const wchar_t* path, int port) {
    const CString temporary = CString(path) + L".tmp";
    HANDLE file = CreateFileW(temporary, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    char text[16];
    const int length = _snprintf(text, sizeof(text), "%d\n", port);
    DWORD written = 0;
    const BOOL ok = WriteFile(file, text, length, &written, NULL) && written == static_cast<DWORD>(length);
    CloseHandle(file);
    return ok && MoveFileExW(temporary, path, MOVEFILE_REPLACE_EXISTING);
}

}  // namespace

RoadAgentServer::RoadAgentServer() : m_agent(NULL), m_listener(INVALID_SOCKET), m_stopping(0) {
    InitializeCriticalSection(&g_failureLock);
}

RoadAgentServer::~RoadAgentServer() {
    Stop();
    DeleteCriticalSection(&g_failureLock);
}

BOOL RoadAgentServer::Start(const wchar_t* portFile) {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        printf("agent: no sockets\n");
        return FALSE;
    }
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    int length = sizeof(address);
    if (listener == INVALID_SOCKET || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(listener, 1) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        printf("agent: cannot listen on the loopback (error %d)\n", WSAGetLastError());
        if (listener != INVALID_SOCKET) closesocket(listener);
        return FALSE;
    }
    if (!WritePortFile(portFile, ntohs(address.sin_port))) {
        printf("agent: cannot write %ls (error %lu)\n", portFile, GetLastError());
        closesocket(listener);
        return FALSE;
    }
    m_listener = listener;
    UiAgent::SetFailureSink(&RecordFailure);
    m_agent = new UiAgent();
    m_agent->Start([this](UiAgent& agent) { _Serve(agent); });
    return TRUE;
}

void RoadAgentServer::Stop() {
    if (!m_agent) return;
    InterlockedExchange(&m_stopping, 1);
    // The agent's thread may be waiting for this thread to run a read.
    m_agent->Join(10000);
    delete m_agent;
    m_agent = NULL;
    closesocket(m_listener);
    m_listener = INVALID_SOCKET;
    WSACleanup();
}

void RoadAgentServer::_Serve(UiAgent& agent) {
    while (!m_stopping) {
        if (!Readable(m_listener)) continue;
        SOCKET connection = accept(m_listener, NULL, NULL);
        if (connection == INVALID_SOCKET) continue;
        _ServeConnection(agent, connection);
        closesocket(connection);
    }
}

void RoadAgentServer::_ServeConnection(UiAgent& agent, UINT_PTR socket) {
    const SOCKET connection = static_cast<SOCKET>(socket);
    std::string pending;
    char buffer[1024];
    while (!m_stopping) {
        if (!Readable(connection)) continue;
        const int n = recv(connection, buffer, sizeof(buffer), 0);
        if (n <= 0) return;
        pending.append(buffer, n);
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!line.empty() && line[line.size() - 1] == '\r') line.erase(line.size() - 1);
            if (line == "bye") return;
            if (!SendAll(connection, Answer(agent, line) + "\n")) return;
        }
    }
}

std::string RoadAgentServer::Answer(UiAgent& agent, const std::string& request) {
    const std::vector<std::string> words = Words(request);
    if (words.empty()) return "error empty request";
    const std::string& verb = words[0];
    const size_t count = words.size();
    const LONG failuresBefore = agent.Failures();
    HWND host = count > 1 && verb != "answer" && verb != "boxtext" ? agent.FindHost(Number(words[1])) : NULL;
    const UINT id = count > 2 ? Number(words[2]) : 0;
    std::ostringstream out;
    if (verb == "ping") {
        out << "ok";
    } else if (verb == "host" && count == 2) {
        out << "ok " << reinterpret_cast<UINT_PTR>(host);
    } else if (verb == "state") {
        out << "ok " << RoadStateLine(agent);
    } else if (verb == "rows") {
        out << "ok " << RoadRowsLine(agent);
    } else if (verb == "answer" && count >= 2) {
        const DWORD wait = count > 2 ? Number(words[2]) : kDefaultWaitMs;
        out << (agent.AnswerMessageBox(static_cast<int>(Number(words[1])), wait) ? "ok" : "error no message box");
    } else if (verb == "boxtext") {
        out << "ok " << Escaped(Utf8(agent.MessageBoxText(count > 1 ? Number(words[1]) : kDefaultWaitMs)));
    } else if (!host && count > 1) {
        out << "error no window of layout " << words[1];
    } else if (verb == "window" && count == 2) {
        RECT rect = {0, 0, 0, 0};
        GetWindowRect(host, &rect);
        out << "ok " << rect.left << " " << rect.top << " " << rect.right << " " << rect.bottom << " "
            << Flag(IsWindowVisible(host)) << " " << Flag(IsIconic(host));
    } else if (verb == "timer" && count == 3) {
        agent.PostTimer(host, id);
        out << "ok";
    } else if (count != 3) {
        out << "error unknown request";
    } else if (!agent.HasElement(host, id)) {
        out << "error no element " << id << " in layout " << words[1];
    } else if (verb == "text") {
        out << "ok " << Escaped(Utf8(agent.Text(host, id)));
    } else if (verb == "visible") {
        out << "ok " << Flag(agent.Visible(host, id));
    } else if (verb == "enabled") {
        out << "ok " << Flag(agent.Enabled(host, id));
    } else if (verb == "style") {
        out << "ok " << RoadStyleOf(agent, host, id);
    } else if (verb == "checked") {
        out << "ok " << Flag(RoadCheckedOf(agent, host, id));
    } else if (verb == "skin") {
        out << "ok " << RoadSkinOf(agent, host, id);
    } else if (verb == "centre") {
        if (!agent.Visible(host, id)) {
            out << "error element " << id << " is hidden";
        } else {
            const POINT point = agent.ScreenCentre(host, id);
            out << "ok " << point.x << " " << point.y;
        }
    } else if (verb == "click") {
        agent.Click(host, id);
        out << "ok";
    } else if (verb == "hover") {
        agent.Hover(host, id);
        out << "ok";
    } else {
        out << "error unknown request";
    }
    if (agent.Failures() != failuresBefore) return "error " + LastFailure();
    return out.str();
}
