#!/usr/bin/env python3
"""Checks that Windows executables import nothing that Windows XP SP3 lacks.

Usage: check-imports.py [--list FILE] [--shipped [--contents FILE]] [--verbose] PATH...

Each PATH is an .exe/.dll file or a folder searched (recursively) for them;
CMakeFiles folders are skipped.
The import tables are read with i686-w64-mingw32-objdump -p, the
delay-load tables from the file itself (GNU ld leaves them out of the PE
header, where objdump looks); both count alike. A file fails when it
imports a function named in the list (tools/xp-missing-imports.txt by
default), anything from a DLL the list names, or a function of a family
the list names by pattern (such as every msvcrt.dll name ending in "_s":
families too large to enumerate, so that their next member fails too).
With --shipped the files are the shipped program's, which never carries
the demo build's agent: the contents list (--contents,
tools/shipped-contents.txt by default) names texts no file may hold (as
ASCII or UTF-16LE) and, per DLL, the only functions a file may import
from it.
Exit status: 0 when every file passes, 1 when one fails, 2 on a usage or
tool error.
"""

import argparse
import fnmatch
import os
import re
import struct
import subprocess
import sys

OBJDUMP = os.environ.get("OBJDUMP", "i686-w64-mingw32-objdump")
DEFAULT_LIST = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                            "xp-missing-imports.txt")
DEFAULT_SHIPPED = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                               "shipped-contents.txt")


def load_list(path):
    """Returns (functions, dll patterns, families).

    functions: exact names, missing from every DLL; dll patterns: whole DLLs;
    families: (dll pattern, function pattern) pairs from lines such as
    "msvcrt.dll!*_s" (the DLL part may be "*" for any DLL; a function line
    with a wildcard and no "!" means any DLL too).
    """
    functions, dlls, families = set(), [], []
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            if "!" in line:
                dll, _, pattern = line.partition("!")
                if not dll or not pattern:
                    raise OSError("%s: bad family line %r" % (path, line))
                families.append((dll.lower(), pattern))
            elif line.lower().endswith(".dll"):
                dlls.append(line.lower())
            elif any(c in line for c in "*?["):
                families.append(("*", line))
            else:
                functions.add(line)
    return functions, dlls, families


def load_shipped(path):
    """Returns (texts, {dll: allowed functions}) of a contents list: lines
    "text <words>" and "only <dll>!<function>"."""
    texts, only = [], {}
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            kind, _, value = line.partition(" ")
            value = value.strip()
            if kind == "text" and value:
                texts.append(value)
            elif kind == "only" and "!" in value:
                dll, _, function = value.partition("!")
                only.setdefault(dll.lower(), set()).add(function)
            else:
                raise OSError("%s: bad line %r" % (path, line))
    return texts, only


def shipped_problems(path, data, imports, texts, only):
    """What a shipped file (its bytes: data) carries that the contents list forbids."""
    found = []
    for text in texts:
        if text.encode("ascii") in data or text.encode("utf-16-le") in data:
            found.append("%s: holds %r, which only the demo build carries" % (path, text))
    for dll, fn in imports:
        allowed = only.get(dll.lower())
        if fn is not None and allowed is not None and fn not in allowed:
            found.append("%s: %s!%s: not among what the shipped program imports from %s" % (path, dll, fn, dll))
    return found


def family_of(dll, function, families):
    """The first family pattern (as written in the list) that function of dll belongs to, or None."""
    for dll_pattern, pattern in families:
        if fnmatch.fnmatch(dll.lower(), dll_pattern) and fnmatch.fnmatchcase(function, pattern):
            return "%s!%s" % (dll_pattern, pattern)
    return None


def find_binaries(paths):
    found = []
    for p in paths:
        if os.path.isdir(p):
            for root, dirs, files in os.walk(p):
                # CMake's compiler checks leave throw-away executables there.
                dirs[:] = sorted(d for d in dirs if d != "CMakeFiles")
                for name in sorted(files):
                    if name.lower().endswith((".exe", ".dll")):
                        found.append(os.path.join(root, name))
        elif os.path.isfile(p):
            found.append(p)
        else:
            raise FileNotFoundError(p)
    return found


# objdump -p prints, for each imported DLL:
#         DLL Name: KERNEL32.dll
#         vma:  Hint/Ord Member-Name Bound-To
#         1f0a4     283  DeleteCriticalSection
# (an import by ordinal has no name: "<none>" or a bare number)
# Entry lines start with a tab; the import directory rows between the DLLs
# start with a space.
_ENTRY = re.compile(r"^\t[0-9a-fA-F]+\t\s*(\d+)\s+(\S+)\s*$")


def read_imports(path):
    """Returns [(dll, function)] of the normal (not delay-load) import table."""
    out = subprocess.run([OBJDUMP, "-p", path], capture_output=True, text=True)
    if out.returncode != 0:
        raise RuntimeError("%s -p %s failed: %s" % (OBJDUMP, path, out.stderr.strip()))
    imports, dll, in_imports = [], None, False
    for line in out.stdout.splitlines():
        if line.startswith("The Import Tables"):
            in_imports = True
            continue
        if in_imports and re.match(r"^(The |PE File Base Relocations|Sections:)", line) \
                and not line.startswith("The Import Tables"):
            in_imports = False
            dll = None
        if not in_imports:
            continue
        m = re.match(r"^\s*DLL Name:\s*(\S+)", line)
        if m:
            dll = m.group(1)
            imports.append((dll, None))
            continue
        if dll is None:
            continue
        m = _ENTRY.match(line)
        if m and m.group(2) not in ("<none>",):
            imports.append((dll, m.group(2)))
        elif m:
            imports.append((dll, "ordinal " + m.group(1)))
    return imports


class PEImage:
    """The sections of a PE file, to read it by relative virtual address."""

    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise RuntimeError("not a PE file")
        header = struct.unpack_from("<I", data, 0x3C)[0]
        if data[header:header + 4] != b"PE\0\0":
            raise RuntimeError("not a PE file")
        sections, optional_size = struct.unpack_from("<2xH12xH", data, header + 4)
        optional = header + 24
        magic = struct.unpack_from("<H", data, optional)[0]
        if magic not in (0x10B, 0x20B):
            raise RuntimeError("unknown optional header 0x%x" % magic)
        self.pointer_size = 8 if magic == 0x20B else 4
        directories = optional + (112 if magic == 0x20B else 96)
        self.delay_directory = struct.unpack_from("<II", data, directories + 13 * 8)
        self.sections = []
        table = optional + optional_size
        for index in range(sections):
            size, address, raw_size, raw_offset = struct.unpack_from("<IIII", data, table + 40 * index + 8)
            self.sections.append((address, max(size, raw_size), raw_offset, raw_size))

    def offset(self, rva):
        """The file offset of rva, or None when no section's data holds it."""
        for address, size, raw_offset, raw_size in self.sections:
            if address <= rva < address + size and rva - address < raw_size:
                return raw_offset + rva - address
        return None

    def string(self, rva, limit=256):
        at = self.offset(rva)
        if at is None:
            return None
        end = self.data.find(b"\0", at, at + limit)
        if end < 0:
            return None
        raw = self.data[at:end]
        return raw.decode("ascii") if raw and all(32 < c < 127 for c in raw) else None


# A delay-load descriptor: attributes (1: the fields are RVAs), the DLL's
# name, its module handle, its import address and name tables, the bound
# and unload tables and a time stamp, 32-bit each.
_DELAY_DESCRIPTOR = struct.Struct("<8I")


def _delay_descriptor_at(image, at):
    """(dll, name table rva) when a descriptor as the toolchain writes it lies at file offset at."""
    attributes, name, handle, iat, int_, bound, unload, stamp = _DELAY_DESCRIPTOR.unpack_from(image.data, at)
    if attributes != 1 or bound or unload or stamp:
        return None
    if image.offset(handle) is None or image.offset(iat) is None or image.offset(int_) is None:
        return None
    dll = image.string(name)
    if not dll or not dll.lower().endswith(".dll"):
        return None
    return dll, int_


def _delay_names(image, dll, int_):
    """[(dll, function)] of a name table: names, "ordinal N" for the rest."""
    found = [(dll, None)]
    ordinal_flag = 1 << (8 * image.pointer_size - 1)
    entry = struct.Struct("<Q" if image.pointer_size == 8 else "<I")
    at = image.offset(int_)
    while at is not None and at + entry.size <= len(image.data):
        value = entry.unpack_from(image.data, at)[0]
        if not value:
            break
        if value & ordinal_flag:
            found.append((dll, "ordinal %d" % (value & 0xFFFF)))
        else:
            name = image.string((value & 0x7FFFFFFF) + 2)
            if name is None:
                raise RuntimeError("a delay-load name of %s cannot be read" % dll)
            found.append((dll, name))
        at += entry.size
    return found


def read_delay_imports(data):
    """Returns [(dll, function)] of the delay-load tables of a file's bytes:
    those the PE header names, else every descriptor found in the file's
    sections, as GNU ld leaves them (each DLL's in the code of its import
    library)."""
    image = PEImage(data)
    descriptors = []
    rva, size = image.delay_directory
    if rva and size:
        at = image.offset(rva)
        while at is not None and at + _DELAY_DESCRIPTOR.size <= len(image.data):
            found = _delay_descriptor_at(image, at)
            if not found:
                break
            descriptors.append(found)
            at += _DELAY_DESCRIPTOR.size
    else:
        start = image.data.find(b"\1\0\0\0")
        while start >= 0:
            if start % 4 == 0 and start + _DELAY_DESCRIPTOR.size <= len(image.data):
                found = _delay_descriptor_at(image, start)
                if found:
                    descriptors.append(found)
            start = image.data.find(b"\1\0\0\0", start + 1)
    imports = []
    for dll, int_ in descriptors:
        imports.extend(_delay_names(image, dll, int_))
    return imports


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--list", default=DEFAULT_LIST, help="list of names XP lacks")
    ap.add_argument("--shipped", action="store_true", help="also check the shipped program's contents")
    ap.add_argument("--contents", default=DEFAULT_SHIPPED, help="what a shipped file must not carry")
    ap.add_argument("--verbose", "-v", action="store_true", help="print every import")
    ap.add_argument("paths", nargs="+")
    args = ap.parse_args()

    try:
        functions, dll_patterns, families = load_list(args.list)
        texts, only = load_shipped(args.contents) if args.shipped else ([], {})
        files = find_binaries(args.paths)
    except (OSError, FileNotFoundError) as e:
        print("check-imports: %s" % e, file=sys.stderr)
        return 2
    if not files:
        print("check-imports: no .exe or .dll found in %s" % " ".join(args.paths),
              file=sys.stderr)
        return 2

    bad_files, problems, total = 0, 0, 0
    for path in files:
        try:
            imports = read_imports(path)
            with open(path, "rb") as f:
                data = f.read()
            delayed = read_delay_imports(data)
        except (OSError, RuntimeError, struct.error) as e:
            print("check-imports: %s" % e, file=sys.stderr)
            return 2
        imports += delayed
        found = []
        for dll, fn in imports:
            if fn is None:
                if any(fnmatch.fnmatch(dll.lower(), pat) for pat in dll_patterns):
                    found.append("%s: %s: DLL not available on Windows XP" % (path, dll))
                continue
            total += 1
            if args.verbose:
                print("%s: %s!%s" % (path, dll, fn))
            if fn in functions:
                found.append("%s: %s!%s: not available on Windows XP" % (path, dll, fn))
                continue
            family = family_of(dll, fn, families)
            if family:
                found.append("%s: %s!%s: not available on Windows XP (family %s)" % (path, dll, fn, family))
        if args.shipped:
            found.extend(shipped_problems(path, data, imports, texts, only))
        delayed_dlls = {d for d, f in delayed if f is None}
        dlls = ["%s (delay-loaded)" % d if d in delayed_dlls else d
                for d in sorted({d for d, f in imports if f is None}, key=str.lower)]
        print("%s: %d imports from %s" % (path, sum(1 for d, f in imports if f),
                                         ", ".join(dlls) or "no DLL"))
        for line in found:
            print(line)
        if found:
            bad_files += 1
            problems += len(found)

    if bad_files:
        print("check-imports: FAILED: %d problem(s) in %d of %d file(s)"
              % (problems, bad_files, len(files)))
        return 1
    print("check-imports: ok: %d file(s), %d imports, nothing Windows XP lacks%s"
          % (len(files), total, ", no demo agent" if args.shipped else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
