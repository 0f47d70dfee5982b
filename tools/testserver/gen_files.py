#!/usr/bin/env python3
"""Writes pseudo-random test files of fixed sizes and their MD5SUMS manifest.

    gen_files.py [--manifest-only] <folder> <list-file>

Each line of the list file is "<name> <size> [<seed>]" ('#' starts a comment);
the seed defaults to the name, so the same list always gives the same bytes.
<folder>/MD5SUMS is written in md5sum's format ("<hex>  <name>"), one line per
file in list order. With --manifest-only only the manifest is written: a
consumer that must not depend on the files being present still learns their
digests.
"""

import hashlib
import os
import random
import sys

BLOCK = 1 << 20


def blocks(name, size, seed):
    generator = random.Random("%s:%s" % (name, seed))
    left = size
    while left > 0:
        count = min(BLOCK, left)
        yield generator.randbytes(count)
        left -= count


def read_list(path):
    entries = []
    with open(path, encoding="utf-8") as listing:
        for raw in listing:
            line = raw.split("#", 1)[0].split()
            if not line:
                continue
            if len(line) not in (2, 3) or not line[1].isdigit() or "/" in line[0]:
                raise SystemExit("gen_files: bad line in %s: %r" % (path, raw.rstrip()))
            entries.append((line[0], int(line[1]), line[2] if len(line) == 3 else line[0]))
    return entries


def main(argv):
    manifest_only = False
    if argv and argv[0] == "--manifest-only":
        manifest_only, argv = True, argv[1:]
    if len(argv) != 2:
        raise SystemExit(__doc__)
    folder, list_file = argv
    os.makedirs(folder, exist_ok=True)
    lines = []
    for name, size, seed in read_list(list_file):
        digest = hashlib.md5()
        target = None if manifest_only else open(os.path.join(folder, name), "wb")
        try:
            for block in blocks(name, size, seed):
                digest.update(block)
                if target:
                    target.write(block)
        finally:
            if target:
                target.close()
        lines.append("%s  %s\n" % (digest.hexdigest(), name))
    with open(os.path.join(folder, "MD5SUMS"), "w", encoding="ascii") as manifest:
        manifest.writelines(lines)


if __name__ == "__main__":
    main(sys.argv[1:])
