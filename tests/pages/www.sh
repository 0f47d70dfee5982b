#!/bin/bash
# The software page's pictures, served by the test server below /pages/pic/:
# <n>.png, a 48 x 48 picture of one colour each (n = 1..12, the colours in
# page_test_support.cpp), and large.bin, 2 MB of bytes for downloads that a
# test ends half-way. Two files that are no pictures under picture names:
# page.png, an error page's HTML, and cut.png, a picture made by ImageMagick
# and cut off in the middle of its pixel data. Two more by ImageMagick:
# big.png, 6000 x 6000 pixels of one colour (some 100 KB as a file, 144 MB
# decoded), far beyond what the page affords, and bound.png, 1024 x 1024 in
# the colour of picture 10, the largest it takes.
set -euo pipefail
out=$1
mkdir -p "$out/pic"
python3 - "$out/pic" <<'PY'
import os, struct, sys, zlib

def png(path, rgb):
    width = height = 48
    row = b"\x00" + bytes(rgb) * width
    raw = row * height
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)

folder = sys.argv[1]
for n in range(1, 13):
    # Keep in step with PictureColour() in page_test_support.cpp.
    png(os.path.join(folder, "%d.png" % n), ((n * 40) % 256, (n * 90) % 256, (255 - n * 20) % 256))
with open(os.path.join(folder, "large.bin"), "wb") as f:
    f.write(os.urandom(2 * 1024 * 1024))
PY
cat > "$out/pic/page.png" <<'HTML'
<!DOCTYPE html>
<html><head><title>404 Not Found</title></head>
<body><h1>Not Found</h1><p>The requested picture was not found on this server.</p></body></html>
HTML
convert -size 48x48 gradient:'#ff0000-#0000ff' "PNG24:$out/pic/whole.png.tmp"
size=$(stat -c %s "$out/pic/whole.png.tmp")
head -c $((size * 3 / 5)) "$out/pic/whole.png.tmp" > "$out/pic/cut.png"
rm -f "$out/pic/whole.png.tmp"
convert -size 6000x6000 xc:'#30A050' "PNG24:$out/pic/big.png"
convert -size 1024x1024 xc:'rgb(144,132,55)' "PNG24:$out/pic/bound.png"
