// Linked into every test program: a crash, even one after the last test
// (in static destructors or a thread ending with the process), names the
// faulting module and offset on standard error, so a rare crash can be
// traced to its code with addr2line, and ends the program at once. Before
// that, the program leaves the start mark tools/wine-run.sh asked for: it
// started, so a failure is its own and never a start to be tried again.
#include <windows.h>

#include <cstdio>

namespace {

// Only exceptions nobody handles: the system's own code takes and handles
// access violations on purpose now and then.
LONG WINAPI ReportCrash(EXCEPTION_POINTERS* info) {
    const DWORD code = info->ExceptionRecord->ExceptionCode;
    void* address = info->ExceptionRecord->ExceptionAddress;
    HMODULE module = NULL;
    wchar_t name[MAX_PATH] = L"?";
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCWSTR>(address), &module))
        GetModuleFileNameW(module, name, MAX_PATH);
    fprintf(stderr, "crash: exception 0x%08lx at %p in %ls+0x%lx, thread %lu\n", code, address, name,
            static_cast<unsigned long>(reinterpret_cast<char*>(address) - reinterpret_cast<char*>(module)),
            GetCurrentThreadId());
    fflush(stderr);
    // Wine would start its debugger, which holds the test until its time
    // limit: the program ends here, with the exception's code.
    TerminateProcess(GetCurrentProcess(), code);
    return EXCEPTION_CONTINUE_SEARCH;
}

void LeaveStartMark() {
    wchar_t path[MAX_PATH] = {0};
    const DWORD length = GetEnvironmentVariableW(L"BRENVOX_START_MARK", path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    HANDLE mark = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (mark != INVALID_HANDLE_VALUE) CloseHandle(mark);
}

// Built before every other global of the program, the product's included:
// C++ leaves the order of constructors across files open, and one that ran
// first and crashed would leave no mark. GCC files a priority's
// constructors in .ctors.<65535 - priority>; the linker sorts those after
// the plain .ctors, and the start-up code runs the list from its end, so
// 101, the first priority left to programs, comes first.
struct CrashReporter {
    CrashReporter() {
        LeaveStartMark();
        SetUnhandledExceptionFilter(&ReportCrash);
    }
} g_crashReporter __attribute__((init_priority(101)));

}  // namespace
