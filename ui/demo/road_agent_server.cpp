// A connection begins with the token the agent file holds:
//   token <hex>                 ok; anything else is refused and the
//                               connection ends
// Then the requests (layout: a dialog's layout id, 100 for the main window;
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
//   boxtext [ms]                the visible lines of the next message box
//                               not answered yet, joined by "\n"
//   state                       ok <key>=<value> ... (road_queries.h)
//   rows                        ok <image id>,<x>,<y>,<check mark skin> ...
//                               the check step's list rows, centres on the screen
//   freeze <layout> <path>      ok <left> <top>   the window as it paints itself
//                               now, its visible child windows on top (WM_PRINT),
//                               written to the path (a 32-bit BMP of its client
//                               area), and where that area lies on the screen;
//                               the interface thread then waits until "thaw"
//                               (or the connection's end, or 20 s), so the
//                               screen read meanwhile shows what the program
//                               had put there by the picture's moment
//   thaw                        ok   the interface thread goes on
//   copygate <n>                ok   the next copy of the user's files waits
//                               before its n-th file until "copygo" (or 60 s)
//   copyheld                    ok 1|0   the copy waits at the gate now
//   copygo                      ok   the copy goes on
//   bye                         the connection ends
// The agent only reads and holds: what a person does, the driver does with
// the X display's mouse.
#include <winsock2.h>
#include <windows.h>
#include <ntsecapi.h>

#include "road_agent_server.h"

#include <stdio.h>
#include <stdlib.h>

#include <sstream>
#include <vector>

#include "road_queries.h"
#include "ui_agent.h"
#include "backup/vl_backup.h"

namespace {

const DWORD kPollMs = 200;
const DWORD kDefaultWaitMs = 20000;
// The longest request the agent has (a word and two numbers, or the token
// line) is far below this; a longer one is no request of a driver.
const size_t kMaxRequestBytes = 512;
const ULONG kTokenBytes = 16;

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

// A token no other program can guess, from the system's random source
// (RtlGenRandom: advapi32's SystemFunction036, there since Windows XP).
BOOL NewToken(std::string& token) {
    unsigned char bytes[kTokenBytes];
    if (!RtlGenRandom(bytes, sizeof(bytes))) return FALSE;
    static const char kDigits[] = "0123456789abcdef";
    token.clear();
    for (ULONG i = 0; i < kTokenBytes; ++i) {
        token += kDigits[bytes[i] >> 4];
        token += kDigits[bytes[i] & 15];
    }
    SecureZeroMemory(bytes, sizeof(bytes));
    return TRUE;
}

// Compares every character, whatever the first difference.
BOOL SameToken(const std::string& given, const std::string& token) {
    if (given.size() != token.size()) return FALSE;
    unsigned char difference = 0;
    for (size_t i = 0; i < token.size(); ++i) difference |= static_cast<unsigned char>(given[i] ^ token[i]);
    return difference == 0;
}

BOOL WritePortFile(const wchar_t* path, int port, const std::string& token) {
    const CString temporary = CString(path) + L".tmp";
    HANDLE file = CreateFileW(temporary, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    char text[64];
    const int length = _snprintf(text, sizeof(text), "%d %s\n", port, token.c_str());
    DWORD written = 0;
    const BOOL ok = length > 0 && WriteFile(file, text, length, &written, NULL) &&
                    written == static_cast<DWORD>(length);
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
    if (!NewToken(m_token)) {
        printf("agent: no random source for its token (error %lu)\n", GetLastError());
        closesocket(listener);
        return FALSE;
    }
    if (!WritePortFile(portFile, ntohs(address.sin_port), m_token)) {
        printf("agent: cannot write %ls (error %lu)\n", portFile, GetLastError());
        closesocket(listener);
        return FALSE;
    }
    m_listener = listener;
    velmarch::VLBackup::GetInstance()->AddListener(&m_copyGate);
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
    m_copyGate.Release();
    velmarch::VLBackup::GetInstance()->RemoveListener(&m_copyGate);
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
        // A driver gone while it held the window lets it go.
        m_freeze.Thaw();
        closesocket(connection);
    }
}

// The first line must be the token; a line longer than any request ends
// the connection, so that nobody can make the agent hold more than that.
void RoadAgentServer::_ServeConnection(UiAgent& agent, UINT_PTR socket) {
    const SOCKET connection = static_cast<SOCKET>(socket);
    std::string pending;
    BOOL admitted = FALSE;
    char buffer[1024];
    while (!m_stopping) {
        if (!Readable(connection)) continue;
        const int n = recv(connection, buffer, sizeof(buffer), 0);
        if (n <= 0) return;
        pending.append(buffer, n);
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            if (end > kMaxRequestBytes) break;
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!line.empty() && line[line.size() - 1] == '\r') line.erase(line.size() - 1);
            if (!admitted) {
                admitted = line.compare(0, 6, "token ") == 0 && SameToken(line.substr(6), m_token);
                if (!admitted) {
                    SendAll(connection, "error bad token\n");
                    return;
                }
                if (!SendAll(connection, "ok\n")) return;
                continue;
            }
            if (line == "bye") return;
            if (!SendAll(connection, Answer(agent, line) + "\n")) return;
        }
        if (pending.size() > kMaxRequestBytes) {
            SendAll(connection, "error request too long\n");
            return;
        }
    }
}

std::string RoadAgentServer::Answer(UiAgent& agent, const std::string& request) {
    const std::vector<std::string> words = Words(request);
    if (words.empty()) return "error empty request";
    const std::string& verb = words[0];
    const size_t count = words.size();
    const LONG failuresBefore = agent.Failures();
    HWND host = count > 1 && verb != "boxtext" ? agent.FindHost(Number(words[1])) : NULL;
    const UINT id = count > 2 ? Number(words[2]) : 0;
    std::ostringstream out;
    if (verb == "ping") {
        out << "ok";
    } else if (verb == "thaw" && count == 1) {
        m_freeze.Thaw();
        out << "ok";
    } else if (verb == "copygate" && count == 2 && Number(words[1]) > 0) {
        m_copyGate.HoldBefore(static_cast<LONG>(Number(words[1])));
        out << "ok";
    } else if (verb == "copyheld" && count == 1) {
        out << "ok " << Flag(m_copyGate.Held());
    } else if (verb == "copygo" && count == 1) {
        m_copyGate.Release();
        out << "ok";
    } else if (verb == "host" && count == 2) {
        out << "ok " << reinterpret_cast<UINT_PTR>(host);
    } else if (verb == "state") {
        out << "ok " << RoadStateLine(agent);
    } else if (verb == "settle") {
        agent.Settle();
        out << "ok";
    } else if (verb == "rows") {
        out << "ok " << RoadRowsLine(agent);
    } else if (verb == "boxtext") {
        out << "ok " << Escaped(Utf8(agent.MessageBoxText(count > 1 ? Number(words[1]) : kDefaultWaitMs)));
    } else if (!host && count > 1) {
        out << "error no window of layout " << words[1];
    } else if (verb == "window" && count == 2) {
        RECT rect = {0, 0, 0, 0};
        GetWindowRect(host, &rect);
        out << "ok " << rect.left << " " << rect.top << " " << rect.right << " " << rect.bottom << " "
            << Flag(IsWindowVisible(host)) << " " << Flag(IsIconic(host));
    } else if (verb == "freeze" && count == 3) {
        // The path is the request's last word: no blank in it.
        POINT corner = {0, 0};
        if (m_freeze.Freeze(agent, host, CString(CA2W(words[2].c_str(), CP_UTF8)), &corner))
            out << "ok " << corner.x << " " << corner.y;
        else
            out << "error the window's picture could not be written to " << words[2];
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
    } else {
        out << "error unknown request";
    }
    if (agent.Failures() != failuresBefore) return "error " + LastFailure();
    return out.str();
}
