#!/usr/bin/env python3
"""The XP import check catches what XP's system DLLs lack, families included,
and, for the shipped program, the demo build's agent: its texts, and
socket calls beyond the engine's.

Builds small executables with the mingw-w64 toolchain whose import tables
name chosen functions of msvcrt.dll and kernel32.dll (import libraries made
by dlltool from a .def file, so the names need not be in the toolchain's
own libraries) and, for the shipped cases, holding a chosen text, runs
tools/check-imports.py on each and checks its verdict. The delay-loaded
cases import through a delay-load library that dlltool makes (-y), whose
tables GNU ld leaves out of the PE header.
Prints "N passed, N failed".
"""

import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHECK = os.path.join(ROOT, "tools", "check-imports.py")
CC = os.environ.get("BRENVOX_FIXTURE_CC", "i686-w64-mingw32-gcc")
DLLTOOL = os.environ.get("BRENVOX_FIXTURE_DLLTOOL", "i686-w64-mingw32-dlltool")

# (case, {dll: [functions]}, the check must fail)
CASES = [
    ("classic msvcrt and kernel32 names pass",
     {"msvcrt.dll": ["_vsnwprintf", "wcsrchr"], "kernel32.dll": ["GetTickCount", "IsWow64Process"]}, False),
    ("the splitter that reached the shipped program", {"msvcrt.dll": ["_wsplitpath_s"]}, True),
    ("a secure-CRT name the list does not enumerate", {"msvcrt.dll": ["_wmakepath_s"]}, True),
    ("another one", {"msvcrt.dll": ["strtok_s"]}, True),
    ("a locale-taking variant", {"msvcrt.dll": ["_wcstoi64_l"]}, True),
    ("a slim lock not enumerated", {"kernel32.dll": ["AcquireSRWLockSharedFuture"]}, True),
    ("a PSAPI 2 name not enumerated", {"kernel32.dll": ["K32QueryWorkingSetEx"]}, True),
    ("an enumerated Vista name", {"kernel32.dll": ["GetTickCount64"]}, True),
    ("the same ending in another DLL is not that family", {"user32.dll": ["GetClassInfoExW_s"]}, False),
]

# Checked with --shipped: (case, {dll: [functions]}, text the file holds,
# its encoding, the check must fail)
CLIENT_SOCKETS = {"ws2_32.dll": ["WSAStartup", "socket", "connect", "recv", "send", "select", "closesocket"]}
SHIPPED_CASES = [
    ("the download library's socket calls pass", CLIENT_SOCKETS, "velmarch download", "wide", False),
    ("a socket call the engine does not make", {"ws2_32.dll": ["socket", "WSAAccept"]}, None, None, True),
    ("nor this one", {"ws2_32.dll": ["recvfrom"]}, None, None, True),
    ("the agent file's variable, as the program reads it", CLIENT_SOCKETS, "BRENVOX_AGENT_FILE", "wide", True),
    ("the agent file's variable, in narrow text", {}, "BRENVOX_AGENT_FILE", "narrow", True),
    ("the agent's message when it cannot start", {}, "agent: no random source for its token", "narrow", True),
]

# Delay-loaded: (case, {dll: [functions]}, options, the check must fail,
# the DLL it must name as delay-loaded)
DELAYED_CASES = [
    ("a delay-loaded classic name passes, and is seen",
     {"version.dll": ["GetFileVersionInfoSizeW"]}, [], False, "version.dll"),
    ("a delay-loaded name XP lacks", {"version.dll": ["GetFileVersionInfoSizeExW"]}, [], True, "version.dll"),
    ("a delay-loaded socket call the engine does not make",
     {"ws2_32.dll": ["WSAStartup", "WSAAccept"]}, ["--shipped"], True, "ws2_32.dll"),
]


def build(folder, name, imports, text=None, encoding=None, delayed=False):
    """An .exe whose import table (or, delayed, whose delay-load tables)
    names the functions, by DLL, and that holds the text (wide: UTF-16, as
    L"..." in the program)."""
    libs, calls, decls = [], [], []
    if delayed:
        # What the delay-load thunks call on a first use; never run here.
        decls.append("void* __stdcall __delayLoadHelper2(const void* descriptor, void** slot) "
                     "{ (void)descriptor; return *slot; }")
    for index, (dll, functions) in enumerate(sorted(imports.items())):
        stem = "imp%d" % index
        with open(os.path.join(folder, stem + ".def"), "w") as definition:
            definition.write("LIBRARY %s\nEXPORTS\n" % dll)
            for function in functions:
                definition.write("%s\n" % function)
        lib = os.path.join(folder, "lib%s.a" % stem)
        subprocess.run([DLLTOOL, "-d", os.path.join(folder, stem + ".def"), "-D", dll, "-y" if delayed else "-l", lib],
                       check=True)
        libs.append(lib)
        for function in functions:
            decls.append("extern int %s(void);" % function)
            calls.append("%s();" % function)
    if text is not None:
        kind, prefix = ("unsigned short", "u") if encoding == "wide" else ("char", "")
        decls.append("__attribute__((used)) static const %s held[] = %s\"%s\";" % (kind, prefix, text))
    source = os.path.join(folder, name + ".c")
    with open(source, "w") as program:
        program.write("\n".join(decls) + "\nint mainCRTStartup(void) { %s return 0; }\n" % " ".join(calls))
    exe = os.path.join(folder, name + ".exe")
    subprocess.run([CC, "-nostdlib", "-e", "_mainCRTStartup", "-o", exe, source] + libs, check=True)
    return exe


def main():
    passed = failed = 0
    cases = [(title, imports, None, None, should_fail, []) for title, imports, should_fail in CASES]
    cases += [case + (["--shipped"],) for case in SHIPPED_CASES]
    with tempfile.TemporaryDirectory() as folder:
        for index, (title, imports, text, encoding, should_fail, options) in enumerate(cases):
            exe = build(folder, "case%d" % index, imports, text, encoding)
            result = subprocess.run([sys.executable, CHECK] + options + [exe], capture_output=True, text=True)
            verdict = {0: False, 1: True}.get(result.returncode)
            if verdict is should_fail:
                passed += 1
                print("ok: %s" % title)
            else:
                failed += 1
                print("FAILED: %s: exit %d, expected %d\n%s%s" % (title, result.returncode, 1 if should_fail else 0,
                                                                   result.stdout, result.stderr))
        for index, (title, imports, options, should_fail, dll) in enumerate(DELAYED_CASES):
            exe = build(folder, "delayed%d" % index, imports, delayed=True)
            result = subprocess.run([sys.executable, CHECK] + options + [exe], capture_output=True, text=True)
            verdict = {0: False, 1: True}.get(result.returncode)
            seen = "%s (delay-loaded)" % dll in result.stdout
            if verdict is should_fail and seen:
                passed += 1
                print("ok: %s" % title)
            else:
                failed += 1
                print("FAILED: %s: exit %d, expected %d, %s %s\n%s%s"
                      % (title, result.returncode, 1 if should_fail else 0, dll,
                         "seen" if seen else "not seen as delay-loaded", result.stdout, result.stderr))
    print("%d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
