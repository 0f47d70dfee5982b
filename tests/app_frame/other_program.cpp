/*
 * Runs another program as a child process and lets a test find, probe and click its windows. Start
 * fills m_info, and the waiting, exit code and window search work from the process handle or id
 * kept there, so they have nothing to report before it. An object is meant for one Start, since
 * another would overwrite the handles the destructor closes. Windows are matched by class and
 * owning process, then clicked through posted messages.
 */
#include "other_program.h"

#include <gtest/gtest.h>

#include <string>

#include "ui_agent.h"

namespace apptest {

CStringW TestTreeProgram(const wchar_t* fileName) {
    const wchar_t* binary = _wgetenv(L"BRENVOX_BINARY");
    if (!binary) return CStringW();
    typedef LPWSTR(CDECL * ToDos)(LPCSTR);
    // Wine's kernel32 exports this function and Windows' does not, so the lookup doubles as the
    // test for running under Wine.
    ToDos toDos = reinterpret_cast<ToDos>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name"));
    if (!toDos) return CStringW();
    const CStringW unixPath = CStringW(binary) + L"/bin/" + fileName;
    LPWSTR converted = toDos(CW2A(unixPath, CP_UTF8));
    if (!converted) return CStringW();
    const CStringW dos(converted);
    // Wine allocates the converted name on the process heap and leaves it to the caller, so it is
    // freed here, after dos has its own copy.
    HeapFree(GetProcessHeap(), 0, converted);
    return dos;
}

OtherProgram::~OtherProgram() {
    if (!m_info.hProcess) return;
    if (Running()) TerminateProcess(m_info.hProcess, 99);
    // TerminateProcess only begins the ending; the wait, at most 10 seconds, lets the process be
    // gone before its handles are closed.
    WaitForSingleObject(m_info.hProcess, 10000);
    CloseHandle(m_info.hProcess);
    CloseHandle(m_info.hThread);
}

bool OtherProgram::Start(const CStringW& program, const CStringW& arguments, bool shareOutput) {
    HANDLE output = NULL;
    // The duplicate is made inheritable, which a child needs to use it. If duplication fails,
    // output stays NULL and the program starts without shared output.
    if (shareOutput)
        DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_OUTPUT_HANDLE), GetCurrentProcess(), &output, 0, TRUE,
                        DUPLICATE_SAME_ACCESS);
    STARTUPINFOW startup = {sizeof(startup)};
    if (output) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = output;
        startup.hStdError = output;
    }
    // The quotes keep a path with spaces as one argument. CreateProcessW may write into the
    // command line, hence a buffer of our own.
    CStringW line = L"\"" + program + L"\" " + arguments;
    const BOOL started = CreateProcessW(program, line.GetBuffer(), NULL, NULL, output ? TRUE : FALSE, 0, NULL, NULL,
                                        &startup, &m_info);
    // The child holds its own inherited handle by now.
    if (output) CloseHandle(output);
    return started != FALSE;
}

bool OtherProgram::Running() const {
    return m_info.hProcess && WaitForSingleObject(m_info.hProcess, 0) == WAIT_TIMEOUT;
}

bool OtherProgram::WaitForEnd(DWORD milliseconds) {
    return m_info.hProcess && WaitForSingleObject(m_info.hProcess, milliseconds) == WAIT_OBJECT_0;
}

DWORD OtherProgram::ExitCode() const {
    // A program that was never started also reports STILL_ACTIVE, so Running is what tells the two
    // apart.
    DWORD code = STILL_ACTIVE;
    if (m_info.hProcess) GetExitCodeProcess(m_info.hProcess, &code);
    return code;
}

bool OtherProgram::Answers(HWND window, DWORD milliseconds) {
    DWORD_PTR answer = 0;
    // WM_NULL asks nothing of the window, so a reply shows just that its thread handles messages.
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, milliseconds, &answer) != 0;
}

HWND OtherProgram::FindWindowOfClass(const wchar_t* className) const {
    HWND window = NULL;
    // Each search resumes after the previous window, passing over those of other processes and
    // hidden ones.
    while ((window = FindWindowExW(NULL, window, className, NULL)) != NULL) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == m_info.dwProcessId && IsWindowVisible(window)) return window;
    }
    return NULL;
}

HWND OtherProgram::WaitForWindow(const wchar_t* className, DWORD milliseconds) const {
    const DWORD start = GetTickCount();
    for (;;) {
        if (HWND window = FindWindowOfClass(className)) return window;
        // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 gives 32
        // ms.
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= milliseconds || !m_info.hProcess) return NULL;
        // Looked for again every 50 ms; the program's end ends the wait.
        const DWORD step = milliseconds - elapsed < 50 ? milliseconds - elapsed : 50;
        // The step is cut to the time left: with 120 ms allowed and 100 gone, it waits 20.
        if (WaitForSingleObject(m_info.hProcess, step) == WAIT_OBJECT_0) return FindWindowOfClass(className);
    }
}

void ClickInOtherProgram(HWND window, POINT client) {
    const std::string unreachable = UnreachableBecause(window, client);
    // A failed ASSERT returns from this function alone, so nothing is posted but the calling test
    // goes on.
    ASSERT_EQ("", unreachable) << "a person could not click there";
    const LPARAM at = MAKELPARAM(client.x, client.y);
    PostMessageW(window, WM_MOUSEMOVE, 0, at);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(window, WM_LBUTTONUP, 0, at);
}

}  // namespace apptest
