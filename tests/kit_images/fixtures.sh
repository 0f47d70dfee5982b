#!/bin/bash
# The resource folder of the image and button element tests (T:\kit_images inside Wine).
set -euo pipefail
out=$1
python3 "$(dirname "$0")/make_fixtures.py" folder "$out"
# Picture files made by ImageMagick, not by the code under test: one colour
# each, in every format the picture files may have, at and beyond the
# bound on their size (1024 x 1024), and the sizes ImageMagick reads from
# them (sizes.txt: "name width height" per line).
pictures="$out/pictures"
mkdir -p "$pictures"
convert -size 4096x4096 xc:'#00C000' "PNG24:$pictures/huge.png"
convert -size 1024x1024 xc:'#0080FF' "PNG24:$pictures/at_bound.png"
convert -size 1025x8 xc:'#0080FF' "PNG24:$pictures/wide.png"
convert -size 8x1025 xc:'#0080FF' "PNG24:$pictures/tall.png"
convert -size 40x20 xc:'#C00000' "$pictures/red.jpg"
convert -size 40x20 xc:'#C00000' -interlace JPEG "$pictures/red_progressive.jpg"
convert -size 2000x1500 xc:'#C00000' "$pictures/huge.jpg"
convert -size 40x20 xc:'#C00000' "$pictures/red.gif"
convert -size 2000x30 xc:'#C00000' "$pictures/wide.gif"
convert -size 40x20 xc:'#C00000' "BMP3:$pictures/red.bmp"
convert -size 40x20 xc:'#C00000' "BMP:$pictures/red_v5.bmp"
convert -size 1100x10 xc:'#C00000' "BMP3:$pictures/wide.bmp"
convert -size 40x20 xc:'#C00000' "$pictures/red.tif"
# A second colour for the same picture, to tell a picture decoded once
# from one read again.
convert -size 40x20 xc:'#0000C0' "PNG24:$pictures/blue.png"
convert -size 40x20 xc:'#C00000' "PNG24:$pictures/red.png"
: > "$pictures/sizes.txt"
# The same rows stored top row first (a negative height), which ImageMagick
# does not write.
python3 - "$pictures/red.bmp" "$pictures/red_top_down.bmp" <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
offset, = struct.unpack_from("<I", data, 10)
width, height = struct.unpack_from("<ii", data, 18)
stride = (width * 3 + 3) // 4 * 4
rows = [data[offset + r * stride:offset + (r + 1) * stride] for r in range(height)]
struct.pack_into("<i", data, 22, -height)
data[offset:offset + height * stride] = b"".join(reversed(rows))
open(sys.argv[2], "wb").write(bytes(data))
PY
for file in "$pictures"/*.png "$pictures"/*.jpg "$pictures"/*.gif "$pictures"/*.bmp "$pictures"/*.tif; do
  identify -format "$(basename "$file") %w %h\n" "$file[0]" >> "$pictures/sizes.txt"
done
