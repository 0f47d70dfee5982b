/*
 * Sets and clears the reason Windows shows while a window holds up a shutdown. Both operations use
 * one shared table of two user32 functions, found by name so that the program still starts on
 * systems lacking them; there the operations return FALSE.
 */
#include "shutdown_block.h"

namespace {

struct ShutdownBlockCalls {
    ShutdownReasonCreateFunction create;
    ShutdownReasonDestroyFunction destroy;
};

template <typename Function>
Function User32Function(HMODULE user32, const char* name) {
    return user32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : NULL;
}

ShutdownBlockCalls SystemCalls() {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    ShutdownBlockCalls calls = {User32Function<ShutdownReasonCreateFunction>(user32, "ShutdownBlockReasonCreate"),
                                User32Function<ShutdownReasonDestroyFunction>(user32, "ShutdownBlockReasonDestroy")};
    return calls;
}

// Looked up at the first use: user32 is loaded by then in any program with
// a window.
ShutdownBlockCalls& Calls() {
    // Returned by reference, so replacements written through it stay in force for later calls.
    static ShutdownBlockCalls calls = SystemCalls();
    return calls;
}

}  // namespace

BOOL SetShutdownBlockReason(HWND window, LPCWSTR reason) {
    ShutdownBlockCalls& calls = Calls();
    return calls.create && window && reason ? calls.create(window, reason) : FALSE;
}

BOOL ClearShutdownBlockReason(HWND window) {
    ShutdownBlockCalls& calls = Calls();
    return calls.destroy && window ? calls.destroy(window) : FALSE;
}

void SetShutdownBlockFunctions(ShutdownReasonCreateFunction create, ShutdownReasonDestroyFunction destroy) {
    // Two nulls look the system's functions up again. With just one null, that operation returns
    // FALSE and does not fall back to the system's function.
    if (!create && !destroy) {
        Calls() = SystemCalls();
        return;
    }
    Calls().create = create;
    Calls().destroy = destroy;
}
