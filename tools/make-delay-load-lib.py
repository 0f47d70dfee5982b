#!/usr/bin/env python3
"""Makes the delay-load library of a system DLL from the toolchain's import library.

Usage: make-delay-load-lib.py --nm NM --dlltool DLLTOOL --import-lib LIB --dll NAME --out LIB [--kill-at]

Every function the import library imports (its symbol X has both the thunk
X and the slot __imp_X) goes into a module definition, from which dlltool
makes the delay-load library (-y): each function is then bound on its first
call, through __delayLoadHelper2, instead of when the program is loaded.
Data imports (a slot without a thunk) are left to the import library, which
is linked after this one. With --kill-at (i686), the functions' stdcall
decorations stay in the symbols and are dropped from the names imported,
as in the system's own import libraries.
"""

import argparse
import os
import subprocess
import sys
import tempfile


def imported_functions(nm, library, kill_at):
    out = subprocess.run([nm, library], capture_output=True, text=True)
    if out.returncode != 0:
        raise RuntimeError("%s %s failed: %s" % (nm, library, out.stderr.strip()))
    # i686 symbols carry C's leading underscore: _Name@8, __imp__Name@8.
    prefix = "_" if kill_at else ""
    thunks, slots = set(), set()
    for line in out.stdout.splitlines():
        parts = line.split()
        if len(parts) != 3:
            continue
        kind, symbol = parts[1], parts[2]
        if kind == "I" and symbol.startswith("__imp_" + prefix):
            slots.add(symbol[len("__imp_" + prefix):])
        elif kind == "T" and symbol.startswith(prefix):
            thunks.add(symbol[len(prefix):])
    return sorted(thunks & slots)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--nm", required=True)
    ap.add_argument("--dlltool", required=True)
    ap.add_argument("--import-lib", required=True)
    ap.add_argument("--dll", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--kill-at", action="store_true")
    args = ap.parse_args()
    try:
        functions = imported_functions(args.nm, args.import_lib, args.kill_at)
    except (OSError, RuntimeError) as e:
        print("make-delay-load-lib: %s" % e, file=sys.stderr)
        return 1
    if not functions:
        print("make-delay-load-lib: %s imports no function" % args.import_lib, file=sys.stderr)
        return 1
    folder = os.path.dirname(os.path.abspath(args.out))
    with tempfile.NamedTemporaryFile("w", suffix=".def", dir=folder, delete=False) as definition:
        definition.write("LIBRARY %s\nEXPORTS\n" % args.dll)
        for function in functions:
            definition.write("%s\n" % function)
    try:
        command = [args.dlltool, "-d", definition.name, "-D", args.dll, "-y", args.out]
        if args.kill_at:
            command.insert(1, "-k")
        made = subprocess.run(command, capture_output=True, text=True)
    finally:
        os.unlink(definition.name)
    if made.returncode != 0:
        print("make-delay-load-lib: %s failed: %s" % (" ".join(command), made.stderr.strip()), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
