#!/usr/bin/env python3
"""Makes the configuration tests' fixtures with host tools only: archives by
Debian's 7-Zip, local configurations scrambled here, catalogues encrypted by
the openssl command.

    make_fixtures.py OUT SOURCE_ROOT SEVEN_ZIP

OUT (T:\\config\\ in the test prefixes) receives:
  archives/*.7z, *.bin   archives for the extractor
  expected/<name>/       the files that went into them
  local/*.dat, *.txt     scrambled local configurations and their plain text
  catalogue/*.xml        plain catalogues; *.dat the same encrypted
  settings.txt           the scrambling byte and key, for the tests' own use
"""

import configparser
import os
import random
import shutil
import struct
import subprocess
import sys
import zlib

OUT, ROOT, SEVEN_ZIP = sys.argv[1], sys.argv[2], sys.argv[3]
RNG = random.Random(20240601)


def settings():
    parser = configparser.RawConfigParser()
    parser.read(os.path.join(ROOT, "res", "bin", "config_settings.ini"), encoding="ascii")
    return int(parser.get("localConfig", "scrambleByte"), 0), parser.get("serverConfig", "key").encode("ascii")


SCRAMBLE, KEY = settings()


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as handle:
        handle.write(data)


def pseudo_code(size):
    """Bytes with plenty of x86 call and jump opcodes, so that BCJ2 has
    something to convert."""
    out = bytearray()
    while len(out) < size:
        op = RNG.choice((0xE8, 0xE9, 0x0F, 0x90, 0x55, 0x8B))
        out.append(op)
        if op == 0x0F:
            out.append(0x85)
        out += struct.pack("<i", RNG.randint(-4096, 4096))
    return bytes(out[:size])


def seven_zip(cwd, *args):
    subprocess.run([SEVEN_ZIP, "a", "-bd", "-y", *args], cwd=cwd, check=True, stdout=subprocess.DEVNULL)


# -- the 7z container, for crafting items the tool will not store --------------

def header_of(archive):
    offset, size = struct.unpack_from("<QQ", archive, 12)
    start = 32 + offset
    return start, archive[start:start + size]


def with_header(archive, start, header):
    head = bytearray(archive[:start])
    struct.pack_into("<QQI", head, 12, start - 32, len(header), zlib.crc32(header) & 0xFFFFFFFF)
    struct.pack_into("<I", head, 8, zlib.crc32(bytes(head[12:32])) & 0xFFFFFFFF)
    return bytes(head) + header


def names_blob(names):
    return b"".join(name.encode("utf-16-le") + b"\0\0" for name in names)


def rename_items(archive, names, new_names):
    """Replaces the stored names (an uncompressed header is required) with
    new names; the names property is rewritten with its new length."""
    start, header = header_of(archive)
    old = names_blob(names)
    at = header.find(old)
    assert at > 3 and header[at - 1] == 0 and header[at - 3] == 0x11, "names property not found"
    new = names_blob(new_names)
    assert len(old) + 1 < 0x80 and len(new) + 1 < 0x80
    header = header[:at - 2] + bytes([len(new) + 1, 0]) + new + header[at + len(old):]
    return with_header(archive, start, header)


def drop_names(archive, names):
    start, header = header_of(archive)
    old = names_blob(names)
    at = header.find(old)
    assert at > 3 and header[at - 3] == 0x11, "names property not found"
    header = header[:at - 3] + header[at + len(old):]
    return with_header(archive, start, header)


def crafted(work, files, new_names, extra=()):
    """An archive of files (name -> bytes), stored in this order, with its
    names then replaced by new_names."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    for name, data in files.items():
        write(os.path.join(work, name), data)
    seven_zip(work, "-t7z", "-m0=Copy", "-mhc=off", "-ms=off", *extra, "out.7z", *files)
    with open(os.path.join(work, "out.7z"), "rb") as handle:
        archive = handle.read()
    stored = listed_names(os.path.join(work, "out.7z"))
    result = archive
    if new_names is not None:
        order = dict(zip(files, new_names))
        result = rename_items(archive, stored, [order[name] for name in stored])
    shutil.rmtree(work, ignore_errors=True)
    return result, stored


def listed_names(archive):
    listing = subprocess.run([SEVEN_ZIP, "l", "-slt", "-ba", archive], check=True, capture_output=True, text=True)
    return [line[len("Path = "):] for line in listing.stdout.splitlines() if line.startswith("Path = ")]


def make_archives():
    archives = os.path.join(OUT, "archives")
    expected = os.path.join(OUT, "expected")
    work = os.path.join(OUT, "work")
    os.makedirs(archives)

    # The download engine's shape: solid, LZMA with BCJ2, files at the top.
    bcj2 = os.path.join(expected, "bcj2")
    write(os.path.join(bcj2, "xldl.dll"), pseudo_code(200000))
    write(os.path.join(bcj2, "minithunderplatform.exe"), pseudo_code(70000))
    write(os.path.join(bcj2, "notes.txt"), ("第%d行 line of text\r\n" % 1).encode("utf-8") * 500)
    write(os.path.join(bcj2, "empty.dat"), b"")
    seven_zip(bcj2, "-t7z", "-ms=on", "-mf=BCJ2", "-m0=LZMA", os.path.join(archives, "bcj2.7z"),
              "xldl.dll", "minithunderplatform.exe", "notes.txt", "empty.dat")

    # Stored (copy method), with folders and an upper-case driver name.
    tree = os.path.join(expected, "tree")
    write(os.path.join(tree, "top.txt"), b"top level\r\n")
    write(os.path.join(tree, "sub", "inner.txt"), "内层文件\r\n".encode("utf-8"))
    write(os.path.join(tree, "sub", "deeper", "leaf.bin"), bytes(range(256)) * 40)
    write(os.path.join(tree, "HELPER.SYS"), b"not a driver, only named like one\r\n")
    write(os.path.join(tree, "zero.txt"), b"")
    os.makedirs(os.path.join(tree, "emptydir"))
    seven_zip(tree, "-t7z", "-m0=Copy", os.path.join(archives, "tree_copy.7z"),
              "top.txt", "sub", "HELPER.SYS", "zero.txt", "emptydir")
    # The same, solid LZMA.
    seven_zip(tree, "-t7z", "-ms=on", "-m0=LZMA", os.path.join(archives, "tree_lzma.7z"),
              "top.txt", "sub", "HELPER.SYS", "zero.txt", "emptydir")

    # Damage inside one stored item: only that item fails its checksum.
    damaged = os.path.join(expected, "damaged")
    for name, fill in (("a.txt", b"A"), ("b.txt", b"B"), ("c.txt", b"C")):
        write(os.path.join(damaged, name), fill * 3000)
    seven_zip(damaged, "-t7z", "-m0=Copy", "-ms=off", os.path.join(archives, "damaged_copy.src.7z"),
              "a.txt", "b.txt", "c.txt")
    with open(os.path.join(archives, "damaged_copy.src.7z"), "rb") as handle:
        data = bytearray(handle.read())
    os.remove(os.path.join(archives, "damaged_copy.src.7z"))
    at = data.find(b"B" * 3000)
    assert at > 0
    data[at + 1500] ^= 0xFF
    write(os.path.join(archives, "damaged_copy.7z"), bytes(data))

    # Damage inside a solid LZMA block.
    with open(os.path.join(archives, "bcj2.7z"), "rb") as handle:
        data = bytearray(handle.read())
    offset, _ = struct.unpack_from("<QQ", data, 12)
    data[32 + offset // 2] ^= 0x55
    write(os.path.join(archives, "damaged_solid.7z"), bytes(data))

    # Paths that leave the target folder, each beside a good item. 7-Zip
    # itself stores absolute and climbing paths with -spf; the others are
    # written into the header by hand.
    os.makedirs(work, exist_ok=True)
    write(os.path.join(work, "inside", "good.txt"), b"good\r\n")
    write(os.path.join(work, "evil_climb.txt"), b"climbed out\r\n")
    seven_zip(os.path.join(work, "inside"), "-t7z", "-spf", os.path.join(archives, "climb.7z"),
              "good.txt", "../evil_climb.txt")
    seven_zip(os.path.join(work, "inside"), "-t7z", "-spf", os.path.join(archives, "absolute.7z"),
              "good.txt", os.path.join(work, "evil_climb.txt"))
    shutil.rmtree(work)
    for name, evil in (("drive", "C:evil_drive.txt"), ("drive_root", "C:/evil_drive.txt"),
                       ("stream", "good.txt:evil"), ("inner_climb", "a/../../evil.txt"),
                       ("unc", "//server/share/x.txt")):
        placeholder = "p" * (len(evil) - 4) + ".txt"
        archive, _ = crafted(work, {"good.txt": b"good\r\n", placeholder: b"evil\r\n"}, ["good.txt", evil])
        write(os.path.join(archives, name + ".7z"), archive)

    # Items without a path: an empty name after a good item, and an archive
    # that stores no names at all.
    archive, _ = crafted(work, {"first.txt": b"first item\r\n", "x": b"second item without a name\r\n"},
                         ["first.txt", ""])
    write(os.path.join(archives, "empty_name.7z"), archive)
    archive, stored = crafted(work, {"first.txt": b"first item\r\n", "x": b"second\r\n"}, None)
    write(os.path.join(archives, "no_names.7z"), drop_names(archive, stored))

    # The signature is searched for in the first 4 MiB only.
    with open(os.path.join(archives, "bcj2.7z"), "rb") as handle:
        plain = handle.read()
    write(os.path.join(archives, "prefixed_1m.bin"), bytes(RNG.getrandbits(8) for _ in range(1 << 20)) + plain)
    write(os.path.join(archives, "prefixed_5m.bin"), b"\0" * (5 << 20) + plain)
    write(os.path.join(archives, "not_an_archive.bin"), bytes(RNG.getrandbits(8) for _ in range(4096)))

    # One byte over the limit of a memory file (500 MiB).
    zeros = subprocess.Popen([SEVEN_ZIP, "a", "-bd", "-y", "-t7z", "-m0=LZMA", "-mx=1", "-sibig.bin",
                              os.path.join(archives, "over_memory_limit.7z")],
                             stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)
    block = b"\0" * (1 << 20)
    for _ in range(500):
        zeros.stdin.write(block)
    zeros.stdin.write(b"\0")
    zeros.stdin.close()
    assert zeros.wait() == 0


def scramble(text):
    return b".tmp" + bytes(b ^ SCRAMBLE for b in text)


def make_local_configs():
    local = os.path.join(OUT, "local")
    # Port 1 refuses at once: a test that gets past the local configuration
    # ends in the downloader's connection failure, not in a wait.
    url = b"http://127.0.0.1:1/BXConfig.dat?t=%I64d"
    cases = {
        "valid": b"[svrConfig]\r\nurl=" + url + b"\r\n",
        "other_case": b"[SVRCONFIG]\r\nURL=" + url + b"\r\n",
        "no_line_end": b"[svrConfig]\r\nurl=" + url,
        "leading_text": b"scrambled config\r\n[other]\r\nkey=value\r\n[svrConfig]\r\nurl = " + url + b"\r\n",
        "nul_inside": b"[svrConfig]\r\nurl=" + url + b"\r\n\0[broken line\r\n",
        "no_section": b"[other]\r\nurl=" + url + b"\r\n",
        "empty_url": b"[svrConfig]\r\nurl=\r\n",
        "no_url_key": b"[svrConfig]\r\naddress=" + url + b"\r\n",
        "not_ini": b"url=" + url + b"\r\n",
        "bad_line": b"[svrConfig]\r\nthis line has no equals sign\r\nurl=" + url + b"\r\n",
        "string_conversion": b"[svrConfig]\r\nurl=http://127.0.0.1:1/%s?t=%I64d\r\n",
        "two_times": b"[svrConfig]\r\nurl=http://127.0.0.1:1/BXConfig.dat?t=%I64d&u=%I64d\r\n",
    }
    for name, text in cases.items():
        write(os.path.join(local, name + ".dat"), scramble(text))
        write(os.path.join(local, name + ".txt"), text)
    write(os.path.join(local, "tag_only.dat"), b".tmp")
    write(os.path.join(local, "empty_file.dat"), b"")
    write(os.path.join(local, "short_file.dat"), b".tm")
    write(os.path.join(local, "wrong_tag.dat"), b".tmq" + scramble(cases["valid"])[4:])
    write(os.path.join(local, "unscrambled.dat"), b".tmp" + cases["valid"])
    # The text the program's own resource INI 108 is made from.
    with open(os.path.join(ROOT, "res", "bin", "local_config.ini"), "rb") as handle:
        write(os.path.join(local, "shipped.txt"), handle.read())


def openssl_cfb(plain, key=KEY):
    return subprocess.run(
        ["openssl", "enc", "-aes-128-cfb", "-K", key.hex(), "-iv", key.hex(), "-nopad", "-nosalt"],
        input=plain, check=True, capture_output=True).stdout


def make_catalogues():
    source = os.path.join(ROOT, "tests", "config", "catalogue")
    target = os.path.join(OUT, "catalogue")
    for name in sorted(os.listdir(source)):
        if name.endswith(".xml"):
            with open(os.path.join(source, name), "rb") as handle:
                plain = handle.read()
            write(os.path.join(target, name), plain)
            write(os.path.join(target, name[:-4] + ".dat"), openssl_cfb(plain))


def main():
    os.makedirs(OUT, exist_ok=True)
    make_archives()
    make_local_configs()
    make_catalogues()
    write(os.path.join(OUT, "settings.txt"), b"scramble=%d\r\nkey=%s\r\n" % (SCRAMBLE, KEY.hex().encode("ascii")))


if __name__ == "__main__":
    main()
