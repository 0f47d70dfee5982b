#!/usr/bin/env python3
"""Writes what the image and button element tests draw with.

  make_fixtures.py folder <dir>      the resource folder (T:\\kit_images):
                                     skins and styles added to the program's,
                                     the pictures they name and picture files
  make_fixtures.py resources <dir>   the icon compiled into the test program

Every picture is made of solid bands or zones whose colours the tests know.
"""
import os
import shutil
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

sys.path.insert(0, os.path.join(HERE, "..", "kit_draw"))
from make_images import png  # noqa: E402

RED = (255, 0, 0)
GREEN = (0, 255, 0)
BLUE = (0, 0, 255)
YELLOW = (255, 255, 0)
MAGENTA = (255, 0, 255)

# Four quadrants of a 40 x 40 picture: top-left, top-right, bottom-left, bottom-right.
QUADRANTS = [[RED, GREEN], [BLUE, YELLOW]]
# Nine zones of the 100 x 100 nine-grid picture (edges at 30 and 70); the
# centre's top-left 20 x 20 has a colour of its own so that a cut centre
# tells itself from a squeezed one.
NINE = [[(200, 0, 0), (0, 200, 0), (0, 0, 200)],
        [(200, 200, 0), (128, 0, 128), (0, 200, 200)],
        [(100, 50, 0), (0, 100, 50), (50, 0, 100)]]
NINE_CENTRE_CORNER = (255, 255, 255)
# Sub-images by skin state: normal, hover, pushed, disabled.
STATES = [RED, GREEN, BLUE, (128, 128, 128)]
BOX = [(200, 0, 0), (0, 200, 0), (0, 0, 200), (100, 100, 100)]
BOX_CHECKED = [(200, 200, 0), (0, 200, 200), (200, 0, 200), (50, 50, 50)]
MID = [(255, 128, 0), (0, 128, 255), (128, 255, 0)]
ICON = (0, 128, 255)

SKINS = """<?xml version="1.0" encoding="UTF-8"?>
<skins>
  <png name="ki_quad" src="9201"/>
  <skinpng name="ki_quad_file" src="9201"/>
  <png name="ki_strip" src="9202" subwidth="10"/>
  <png name="ki_tile" src="9203"/>
  <png name="ki_hbands" src="9204"/>
  <png name="ki_vbands" src="9205"/>
  <png name="ki_nine" src="9206"/>
  <png name="ki_states" src="9208" subwidth="20"/>
  <png name="cmn_checkbox" src="9209" subwidth="13"/>
  <png name="cmn_checkbox_check" src="9210" subwidth="13"/>
  <png name="cmn_radio" src="9211" subwidth="12"/>
  <png name="cmn_radio_check" src="9212" subwidth="12"/>
  <png name="ki_icon" src="9213"/>
  <png name="ki_mask" src="9214"/>
  <png name="ki_mid" src="9216" subwidth="20"/>
</skins>
"""

STYLES = """<?xml version="1.0" encoding="UTF-8"?>
<style>
  <class name="ki_gdiplus" gdiplus="1" crtext="FF0000" textmode="25"/>
  <class name="ki_shadow" shadow="1" crtext="00FF00" crshadow="0000FF" textmode="25"/>
  <class name="ki_plain" crtext="0000FF" textmode="25"/>
  <class name="ki_skinned" skin="ki_states" crtext="FFFFFF" textmode="25"/>
</style>
"""


def zone(i):
    return 0 if i < 30 else (1 if i < 70 else 2)


def nine(x, y):
    if 30 <= x < 50 and 30 <= y < 50:
        return NINE_CENTRE_CORNER + (255,)
    return NINE[zone(y)][zone(x)] + (255,)


def strip(colours, width):
    return lambda x, y: colours[x // width] + (255,)


def folder(out):
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "60000.xml"), "w", encoding="utf-8") as f:
        f.write(SKINS)
    with open(os.path.join(out, "60001.xml"), "w", encoding="utf-8") as f:
        f.write(STYLES)
    png(os.path.join(out, "9201.png"), 40, 40, lambda x, y: QUADRANTS[y // 20][x // 20] + (255,))
    png(os.path.join(out, "9202.png"), 30, 10, strip([RED, GREEN, BLUE], 10))
    png(os.path.join(out, "9203.png"), 10, 10, lambda x, y: ((200, 0, 0) if x < 5 else (0, 0, 200)) + (255,))
    png(os.path.join(out, "9204.png"), 40, 10, strip([RED, GREEN, BLUE, YELLOW], 10))
    png(os.path.join(out, "9205.png"), 10, 40, lambda x, y: [RED, GREEN, BLUE, YELLOW][y // 10] + (255,))
    png(os.path.join(out, "9206.png"), 100, 100, nine)
    png(os.path.join(out, "9208.png"), 80, 20, strip(STATES, 20))
    png(os.path.join(out, "9209.png"), 52, 13, strip(BOX, 13))
    png(os.path.join(out, "9210.png"), 52, 13, strip(BOX_CHECKED, 13))
    png(os.path.join(out, "9211.png"), 48, 12, strip(BOX, 12))
    png(os.path.join(out, "9212.png"), 48, 12, strip(BOX_CHECKED, 12))
    png(os.path.join(out, "9213.png"), 8, 8, lambda x, y: (250, 250, 250, 255))
    png(os.path.join(out, "9214.png"), 20, 20, lambda x, y: (1, 2, 3, 255))
    png(os.path.join(out, "9216.png"), 60, 10, strip(MID, 20))
    # A strip of four 10-pixel frames and 5 pixels left over.
    png(os.path.join(out, "strip45.png"), 45, 10,
        lambda x, y: ([RED, GREEN, BLUE, YELLOW][x // 10] if x < 40 else MAGENTA) + (255,))
    with open(os.path.join(out, "broken.png"), "wb") as f:
        f.write(b"not a picture")
    shutil.copyfile(os.path.join(HERE, "gallery_layer.xml"), os.path.join(out, "gallery_layer.xml"))


def icon_file(path, size, colour):
    """One 32-bit image; the AND mask is all zero (every pixel shown)."""
    rows = b"".join(bytes((colour[2], colour[1], colour[0], 255)) * size for _ in range(size))
    mask = b"\0" * (((size + 31) // 32) * 4 * size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(rows) + len(mask), 0, 0, 0, 0)
    image = header + rows + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 22)
    with open(path, "wb") as f:
        f.write(directory + image)


def resources(out):
    os.makedirs(out, exist_ok=True)
    icon_file(os.path.join(out, "kit_images_icon.ico"), 32, ICON)


if __name__ == "__main__":
    {"folder": folder, "resources": resources}[sys.argv[1]](sys.argv[2])
