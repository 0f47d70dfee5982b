#!/usr/bin/env python3
"""Writes the resource folder of the value-element tests (T:\\kit_values):
skins and styles that add to the program's own, and the one-colour
pictures those skins draw.

  make_fixtures.py <dir>
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "kit_draw"))
from make_images import png  # noqa: E402

SKINS = """<?xml version="1.0" encoding="UTF-8"?>
<skins>
  <png name="fx_thumb20" src="9201"/>
  <png name="fx_track" src="9202"/>
  <png name="fx_bar_bg" src="9203"/>
  <png name="fx_bar_pos" src="9204"/>
</skins>
"""

STYLES = """<?xml version="1.0" encoding="UTF-8"?>
<style>
  <class name="fx_line_half" crbg="000000" alphabg="128"/>
  <class name="fx_percent_bg" crbg="00FF00"/>
</style>
"""

# Picture id, size and colour; the tests know them by these numbers.
PICTURES = [
    (9201, 20, 12, (10, 200, 10)),
    (9202, 8, 12, (200, 200, 0)),
    (9203, 8, 14, (180, 180, 180)),
    (9204, 4, 6, (0, 128, 255)),
]


def main(folder):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "60000.xml"), "w", encoding="utf-8") as out:
        out.write(SKINS)
    with open(os.path.join(folder, "60001.xml"), "w", encoding="utf-8") as out:
        out.write(STYLES)
    for picture, width, height, colour in PICTURES:
        png(os.path.join(folder, "%d.png" % picture), width, height, lambda x, y, c=colour: c + (255,))


if __name__ == "__main__":
    main(sys.argv[1])
