#!/usr/bin/env python3
"""Writes the small pictures the drawing tests decode and draw.

  make_images.py resources <dir>   files compiled into the test program
  make_images.py folder <dir>      files of the resource folder (T:\\kit_draw)

Every picture is built pixel by pixel here, so the tests know each value.
"""
import os
import struct
import subprocess
import sys
import zlib


def png(path, width, height, pixel):
    """8-bit RGBA PNG; pixel(x, y) gives (r, g, b, a)."""
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows))
                  + chunk(b"IEND", b""))


def bmp(path, width, height, pixel, bits=24):
    """Bottom-up BMP; pixel(x, y) gives (r, g, b) or (r, g, b, a) for 32 bits."""
    stride = (width * bits // 8 + 3) & ~3
    data = bytearray()
    for y in reversed(range(height)):
        row = bytearray()
        for x in range(width):
            p = pixel(x, y)
            row += bytes((p[2], p[1], p[0]))
            if bits == 32:
                row.append(p[3])
        data += row + b"\0" * (stride - len(row))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as out:
        out.write(b"BM" + struct.pack("<IHHI", 14 + len(info) + len(data), 0, 0, 14 + len(info)) + info + data)


# 4 x 2: opaque red, half green, transparent, opaque blue / white, black, yellow, quarter blue
RESOURCE_PNG = [[(255, 0, 0, 255), (0, 255, 0, 128), (0, 0, 0, 0), (0, 0, 255, 255)],
                [(255, 255, 255, 255), (0, 0, 0, 255), (255, 255, 0, 255), (0, 0, 255, 64)]]

# The 9 x 9 frame picture: columns 0-3, 4, 5-8 and rows 0-3, 4, 5-8 are zones
# with a colour of their own, so every piece of a frame can be told apart.
FRAME_ZONE_COLOURS = [[(200, 0, 0), (0, 200, 0), (0, 0, 200)],
                      [(200, 200, 0), (0, 200, 200), (200, 0, 200)],
                      [(100, 50, 0), (0, 100, 50), (50, 0, 100)]]


def zone(i):
    return 0 if i < 4 else (1 if i == 4 else 2)


def resources(out):
    png(os.path.join(out, "31001.png"), 4, 2, lambda x, y: RESOURCE_PNG[y][x])
    with open(os.path.join(out, "31002.bin"), "wb") as f:
        f.write(bytes(range(100)))
    # 72 x 4, the column number in the red channel: three sub-images of 24.
    bmp(os.path.join(out, "31003.bmp"), 72, 4, lambda x, y: (x, 10, 20))
    # 4 x 1 with magenta at columns 1 and 3.
    bmp(os.path.join(out, "31004.bmp"), 4, 1,
        lambda x, y: (255, 0, 255) if x % 2 else (10 * (x + 1), 20, 30))
    # 2 x 1, 32 bits with straight alpha.
    bmp(os.path.join(out, "31005.bmp"), 2, 1,
        lambda x, y: (200, 100, 50, 128) if x == 0 else (10, 20, 30, 255), bits=32)
    bmp(os.path.join(out, "31006.bmp"), 9, 9, lambda x, y: FRAME_ZONE_COLOURS[zone(y)][zone(x)])
    # 30 x 6: columns 0-9 red, 10 green, 11-29 blue.
    bmp(os.path.join(out, "31007.bmp"), 30, 6,
        lambda x, y: (220, 0, 0) if x < 10 else ((0, 220, 0) if x == 10 else (0, 0, 220)))


def folder(out):
    # Same id as a resource, another picture: the resource must win.
    png(os.path.join(out, "31001.png"), 2, 2, lambda x, y: (0, 255, 0, 255))
    png(os.path.join(out, "1234.png"), 3, 3, lambda x, y: (0, 255, 255, 255))
    bmp(os.path.join(out, "31020.bmp"), 5, 3, lambda x, y: (1, 2, 3))
    # 16 x 8 JPEG, red left half and blue right half (flat areas survive JPEG well).
    subprocess.run(["/usr/bin/convert", "-size", "8x8", "xc:#FF0000", "-size", "8x8", "xc:#0000FF",
                    "+append", "-quality", "100", os.path.join(out, "31010.jpg")], check=True)


if __name__ == "__main__":
    mode, target = sys.argv[1], sys.argv[2]
    os.makedirs(target, exist_ok=True)
    {"resources": resources, "folder": folder}[mode](target)
