#include "system_tool.h"

#include <string>

#include "system/sys_utils.h"

namespace velmarch {

namespace {

const DWORD kChunkBytes = 4096;

class ScopedHandle {
public:
    explicit ScopedHandle(HANDLE handle = nullptr) : m_handle(handle) {}
    ~ScopedHandle() { Close(); }
    void Close() {
        if (m_handle && m_handle != INVALID_HANDLE_VALUE) CloseHandle(m_handle);
        m_handle = nullptr;
    }
    HANDLE* Out() { return &m_handle; }
    HANDLE Get() const { return m_handle; }

private:
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    HANDLE m_handle;
};

BOOL StartProcess(const CString& program, const CString& commandLine, HANDLE output, PROCESS_INFORMATION& process) {
    STARTUPINFOW startup;
    GetStartupInfoW(&startup);
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    startup.hStdInput = nullptr;
    startup.hStdOutput = output;
    startup.hStdError = output;
    // CreateProcessW may write into the command line.
    CString line(commandLine);
    BOOL isWow64 = FALSE;
    if (QueryIsWow64(&isWow64) && isWow64) {
        PVOID redirection = nullptr;
        if (!DisableFsRedirection(&redirection)) return FALSE;
        const BOOL started = CreateProcessW(program, line.GetBuffer(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                            &startup, &process);
        RevertFsRedirection(redirection);
        return started;
    }
    return CreateProcessW(program, line.GetBuffer(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                          &process);
}

}  // namespace

CString SystemFolder() {
    wchar_t folder[MAX_PATH] = {0};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return CString();
    return CString(folder);
}

CString SystemToolPath(const wchar_t* fileName) {
    CString path = SystemFolder();
    if (path.IsEmpty()) return path;
    if (path[path.GetLength() - 1] != L'\\') path += L'\\';
    return path + fileName;
}

BOOL RunHiddenCommand(const CString& program, const CString& commandLine, CString& output, DWORD& exitCode,
                      DWORD milliseconds) {
    output.Empty();
    exitCode = static_cast<DWORD>(-1);
    if (program.IsEmpty()) return FALSE;

    SECURITY_ATTRIBUTES inheritable = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    ScopedHandle readEnd, writeEnd;
    if (!CreatePipe(readEnd.Out(), writeEnd.Out(), &inheritable, 0)) return FALSE;
    // Only the write end goes to the child: a child holding the read end
    // too would keep the pipe open after it ended.
    SetHandleInformation(readEnd.Get(), HANDLE_FLAG_INHERIT, 0);

    PROCESS_INFORMATION process = {};
    if (!StartProcess(program, commandLine, writeEnd.Get(), process)) return FALSE;
    ScopedHandle processHandle(process.hProcess), threadHandle(process.hThread);
    writeEnd.Close();

    // The time limit holds while the output is read: a command that hangs
    // with its pipe open (or leaves a child holding it) is ended, never
    // waited for. Only what is there is read, so no read blocks.
    std::string bytes;
    char chunk[kChunkBytes];
    const DWORD started = GetTickCount();
    BOOL ended = FALSE;
    for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(readEnd.Get(), nullptr, 0, nullptr, &available, nullptr)) break;  // closed: all read
        if (available > 0) {
            DWORD read = 0;
            if (!ReadFile(readEnd.Get(), chunk, available < sizeof(chunk) ? available : sizeof(chunk), &read, nullptr) ||
                read == 0)
                break;
            bytes.append(chunk, read);
            continue;
        }
        // Nothing to read: the command may have ended (a child of its own
        // may still hold the pipe) or still be working.
        if (ended) break;
        const DWORD elapsed = GetTickCount() - started;
        if (elapsed >= milliseconds) break;
        const DWORD slice = milliseconds - elapsed < 50 ? milliseconds - elapsed : 50;
        ended = WaitForSingleObject(processHandle.Get(), slice) == WAIT_OBJECT_0;
    }
    // A closed pipe is not an ended command: a command closes its output
    // as it exits, a moment before its process is signalled (or on purpose,
    // earlier). It has the rest of its time limit to end.
    if (!ended) {
        const DWORD elapsed = GetTickCount() - started;
        const DWORD left = elapsed < milliseconds ? milliseconds - elapsed : 0;
        ended = WaitForSingleObject(processHandle.Get(), left) == WAIT_OBJECT_0;
    }
    if (!ended) {
        TerminateProcess(processHandle.Get(), 1);
        WaitForSingleObject(processHandle.Get(), 1000);
        SetLastError(ERROR_TIMEOUT);
        return FALSE;
    }
    if (!GetExitCodeProcess(processHandle.Get(), &exitCode)) return FALSE;
    output = ATL::ToWide(bytes.data(), CP_ACP, static_cast<int>(bytes.size()));
    return TRUE;
}

}  // namespace velmarch
