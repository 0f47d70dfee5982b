"""Reading and writing of plain PNG files with the standard library.

    pngio.py rgba FILE...   rewrites each file as 8-bit RGBA when it is RGB,
                            and without the chunks that only suggest how to
                            show it (background colour, texts, time)

The renderer stores fully opaque pictures as RGB; the program's pictures
are all kept as 32-bit RGBA so that every one carries an alpha channel.
The renderer also adds a background colour chunk, which no drawing of the
program uses, but which makes the system's PNG decoder look up its metadata
readers for every picture: under Wine that costs each decode milliseconds,
and the first one tens of them, at the program's start.
"""

import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def read_png(data):
    """Decodes an 8-bit RGBA (or RGB), non-interlaced PNG to rows of RGBA bytes."""
    if data[:8] != SIGNATURE:
        raise ValueError("not a PNG file")
    pos = 8
    idat = []
    width = height = None
    ctype = None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or ctype not in (2, 6) or interlace != 0:
                raise ValueError("unsupported PNG format")
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    bpp = 4 if ctype == 6 else 3
    raw = zlib.decompress(b"".join(idat))
    stride = width * bpp
    rows = []
    prev = bytearray(stride)
    i = 0
    for _ in range(height):
        ftype = raw[i]
        cur = bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = cur[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if ftype == 1:
                cur[x] = (cur[x] + a) & 0xFF
            elif ftype == 2:
                cur[x] = (cur[x] + b) & 0xFF
            elif ftype == 3:
                cur[x] = (cur[x] + ((a + b) >> 1)) & 0xFF
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if (pa <= pb and pa <= pc) else (b if pb <= pc else c)
                cur[x] = (cur[x] + pred) & 0xFF
            elif ftype != 0:
                raise ValueError("bad PNG filter")
        if bpp == 3:
            rgba = bytearray()
            for x in range(width):
                rgba += cur[3 * x:3 * x + 3] + b"\xff"
            rows.append(rgba)
        else:
            rows.append(cur)
        prev = cur
    return width, height, rows



def _chunk(kind, body):
    return (struct.pack(">I", len(body)) + kind + body
            + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))


def write_png(width, height, rows):
    """Encodes rows of RGBA bytes as an 8-bit RGBA PNG (filter 0 rows)."""
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    return (SIGNATURE
            + _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + _chunk(b"IDAT", zlib.compress(raw, 9))
            + _chunk(b"IEND", b""))


# Ancillary chunks that change no pixel: dropped from the program's pictures.
PRESENTATION_CHUNKS = (b"bKGD", b"tEXt", b"zTXt", b"iTXt", b"tIME")


def without_presentation_chunks(data):
    """The same PNG file without the chunks of PRESENTATION_CHUNKS."""
    if data[:8] != SIGNATURE:
        raise ValueError("not a PNG file")
    out = [SIGNATURE]
    pos = 8
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        end = pos + 12 + length
        if end > len(data):
            raise ValueError("truncated PNG chunk")
        if kind not in PRESENTATION_CHUNKS:
            out.append(data[pos:end])
        pos = end
        if kind == b"IEND":
            break
    return b"".join(out)


def colour_type(data):
    if data[:8] != SIGNATURE or data[12:16] != b"IHDR":
        raise ValueError("not a PNG file")
    return data[25]


def main(argv):
    if len(argv) >= 3 and argv[1] == "rgba":
        for path in argv[2:]:
            with open(path, "rb") as f:
                data = f.read()
            if colour_type(data) == 6:
                cleaned = without_presentation_chunks(data)
            else:
                cleaned = write_png(*read_png(data))
            if cleaned != data:
                with open(path, "wb") as f:
                    f.write(cleaned)
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
