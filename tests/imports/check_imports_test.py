#!/usr/bin/env python3
"""The XP import check catches what XP's system DLLs lack, families included.

Builds small executables with the mingw-w64 toolchain whose import tables
name chosen functions of msvcrt.dll and kernel32.dll (import libraries made
by dlltool from a .def file, so the names need not be in the toolchain's
own libraries), runs tools/check-imports.py on each and checks its verdict.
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


def build(folder, name, imports):
    """An .exe whose import table names the functions, by DLL."""
    libs, calls, decls = [], [], []
    for index, (dll, functions) in enumerate(sorted(imports.items())):
        stem = "imp%d" % index
        with open(os.path.join(folder, stem + ".def"), "w") as definition:
            definition.write("LIBRARY %s\nEXPORTS\n" % dll)
            for function in functions:
                definition.write("%s\n" % function)
        lib = os.path.join(folder, "lib%s.a" % stem)
        subprocess.run([DLLTOOL, "-d", os.path.join(folder, stem + ".def"), "-l", lib], check=True)
        libs.append(lib)
        for function in functions:
            decls.append("extern int %s(void);" % function)
            calls.append("%s();" % function)
    source = os.path.join(folder, name + ".c")
    with open(source, "w") as text:
        text.write("\n".join(decls) + "\nint mainCRTStartup(void) { %s return 0; }\n" % " ".join(calls))
    exe = os.path.join(folder, name + ".exe")
    subprocess.run([CC, "-nostdlib", "-e", "_mainCRTStartup", "-o", exe, source] + libs, check=True)
    return exe


def main():
    passed = failed = 0
    with tempfile.TemporaryDirectory() as folder:
        for index, (title, imports, should_fail) in enumerate(CASES):
            exe = build(folder, "case%d" % index, imports)
            result = subprocess.run([sys.executable, CHECK, exe], capture_output=True, text=True)
            verdict = {0: False, 1: True}.get(result.returncode)
            if verdict is should_fail:
                passed += 1
                print("ok: %s" % title)
            else:
                failed += 1
                print("FAILED: %s: exit %d, expected %d\n%s%s" % (title, result.returncode, 1 if should_fail else 0,
                                                                   result.stdout, result.stderr))
    print("%d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
