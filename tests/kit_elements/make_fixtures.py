#!/usr/bin/env python3
"""Writes the resource folder of the element tests (T:\\kit_elements):
definition blocks that add to the program's skins, styles and strings, and
the pictures those skins draw, every pixel known to the tests.

  make_fixtures.py <dir>
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "kit_draw"))
from make_images import FRAME_ZONE_COLOURS, bmp, png, zone  # noqa: E402

STRINGS = """<?xml version="1.0" encoding="UTF-8"?>
<string>
  <s id="10">不该出现</s>
  <s id="900">[%str900%]</s>
  <s id="901">A</s>
  <s id="902">BB</s>
  <s id="903"></s>
  <s id="901">second</s>
  <s>no number</s>
  <other id="904">not a string</other>
</string>
"""

STYLES = """<?xml version="1.0" encoding="UTF-8"?>
<style>
  <class name="msgboxhead" crtext="FF0000"/>
  <class name="fx_margins" margin="3" x-margin="5"/>
  <class name="fx_textmode" textmode="10024"/>
  <class name="fx_dup" crtext="112233"/>
  <class name="fx_dup" crtext="445566"/>
  <class name="fx_hand" cursor="hand"/>
  <class name="fx_bad_cursor" cursor="hand" cursor2="x"/>
  <class name="" crtext="123456"/>
  <class crtext="654321"/>
  <other name="fx_other" crtext="000000"/>
  <class name="fx_all" crbg="010203" crbghover="040506" crtext="070809" crhover="0A0B0C" crdisabled="0D0E0F"
         font="0600" hoverfont="0004" spacing="2" linespacing="18" shadow="1" gdiplus="1" bggdiplus="1"
         gditxtrndhit="4" alphatxt="255" alphabg="128" gdipluscalctxt="1" crshadow="102030" yhresizedisable="1"
         textmodeex="10025" skin="fx_button" unknown="1"/>
</style>
"""

SKINS = """<?xml version="1.0" encoding="UTF-8"?>
<skins>
  <png name="close" src="9001"/>
  <png name="fx_sub" src="9001" subwidth="24"/>
  <png name="fx_margins" src="9003" margin_left="5" margin_right="5"/>
  <skinpng name="fx_file_margins" src="9003" margin_left="5" margin_right="5"/>
  <png name="fx_tile" src="9002" margin_left="3" margin_right="3" middle_tile="1"/>
  <png name="fx_flip" src="9004" flip="1"/>
  <png name="fx_turn" src="9004" fliptype="1"/>
  <png name="fx_gray" src="9005"/>
  <skinpng name="fx_gray_file" src="9005"/>
  <skinpng name="fx_ini_alpha" src="9003" extern_alpha_key="fx_key"/>
  <skinpng name="fx_half" src="9003" alpha="128"/>
  <skinpng name="fx_beside" src="9003" file="beside.png"/>
  <skinjpg name="fx_file_jpg" src="9010"/>
  <jpg name="fx_jpg" src="9010" margin_left="4" margin_right="4"/>
  <jpg name="fx_jpg_sub" src="9010" subwidth="8"/>
  <imglst name="fx_imglst" src="9101" subwidth="10"/>
  <imglst name="fx_imglst_whole" src="9101"/>
  <imglst name="fx_imglst_stretch" src="9101" subwidth="10" stretch-x="40" stretch-y="12"/>
  <imglst name="fx_imglst_mask" src="9104" mode="mask"/>
  <imgframe name="fx_frame" src="9102" left="4" top="4" crbg="090807"/>
  <imgframe name="fx_frame_plain" src="9102" left="4" top="4" part="middle"/>
  <imgframe name="fx_frame_sub" src="9101" subwidth="10"/>
  <imghorzex name="fx_horz" src="9103" subwidth="30" left="10"/>
  <button name="fx_button" bg="101010" border="FF0000" bgup="202020" bgdown="202020" bguphover="404040"
          bgdownhover="404040" bguppush="808080" bgdownpush="808080"/>
  <button name="fx_button_flat" useborder="0" bg="101010" bgup="202020" bgdown="202020"/>
  <gradation name="fx_grad" from="000000" to="0000FF" direction="vert" size="10"/>
  <gradation name="fx_grad_h" from="FF0000" to="00FF00" direction="horz"/>
  <gradation name="fx_grad_bad" from="FF0000" to="00FF00" direction="diagonal"/>
  <unknowntag name="fx_unknown"/>
  <png src="9001"/>
  <png name="fx_dupe" src="9001" subwidth="24"/>
  <png name="fx_dupe" src="9003"/>
  <png name="fx_missing" src="9999"/>
  <png name="fx_lazy" src="9006" subwidth="3"/>
  <png name="fx_corrupt" src="9007"/>
  <png name="fx_jpeg_as_png" src="9008"/>
  <imglst name="fx_missing_bmp" src="9998"/>
  <png name="fx_ahead_first" src="9011"/>
  <png name="fx_ahead_second" src="9012" subwidth="2"/>
</skins>
"""

# The sub-images of 9001 and 9101.
SUB_COLOURS = [(255, 0, 0), (0, 255, 0), (0, 0, 255)]


def horz_colour(x):
    """9103: four 30-wide sub-images; columns 0-9, 10 and 11-29 of sub-image k."""
    k, column = divmod(x, 30)
    shade = 20 + 60 * k
    if column < 10:
        return (shade, 0, 0)
    if column == 10:
        return (0, shade, 0)
    return (0, 0, shade)


def write(folder, name, text):
    with open(os.path.join(folder, name), "w", encoding="utf-8") as out:
        out.write(text)


def main(folder):
    os.makedirs(folder, exist_ok=True)
    write(folder, "60000.xml", SKINS)
    write(folder, "60001.xml", STYLES)
    write(folder, "60002.xml", STRINGS)
    # Blocks that must add nothing: a wrong root and text that does not parse.
    write(folder, "61000.xml", '<?xml version="1.0"?><skin><png name="fx_wrong_root" src="9001"/></skin>')
    write(folder, "61001.xml", '<skins><png name="fx_broken" src="9001"></skins>')
    write(folder, "61002.xml", '<strings><s id="5">x</s></strings>')
    write(folder, "61003.xml", '<style><class name="fx_broken"></style')

    png(os.path.join(folder, "9001.png"), 72, 8, lambda x, y: SUB_COLOURS[x // 24] + (255,))
    png(os.path.join(folder, "9002.png"), 10, 4, lambda x, y: (x * 25, 100, 0, 255))
    png(os.path.join(folder, "9003.png"), 20, 6,
        lambda x, y: (255, 0, 0, 255) if x < 5 else ((0, 255, 0, 255) if x < 15 else (0, 0, 255, 255)))
    png(os.path.join(folder, "9004.png"), 4, 2, lambda x, y: (255, 0, 0, 255) if x < 2 else (0, 0, 255, 255))
    png(os.path.join(folder, "9005.png"), 2, 1, lambda x, y: (200, 100, 50, 255) if x == 0 else (0, 0, 0, 0))
    png(os.path.join(folder, "beside.png"), 3, 3, lambda x, y: (0, 255, 255, 255))
    subprocess.run(["/usr/bin/convert", "-size", "8x8", "xc:#FF0000", "-size", "8x8", "xc:#0000FF",
                    "+append", "-quality", "100", os.path.join(folder, "9010.jpg")], check=True)
    # Decoded only when drawn: 9 x 5, three sub-images of 3 (red, green, blue).
    png(os.path.join(folder, "9006.png"), 9, 5, lambda x, y: SUB_COLOURS[x // 3] + (255,))
    # Decoded ahead, in the order of their definitions (the block's last two).
    png(os.path.join(folder, "9011.png"), 3, 3, lambda x, y: (0, 255, 0, 255))
    png(os.path.join(folder, "9012.png"), 4, 2, lambda x, y: (255, 0, 0, 255) if x < 2 else (0, 0, 255, 255))
    # A good header (5 x 3) over picture data that does not inflate.
    png(os.path.join(folder, "9007.png"), 5, 3, lambda x, y: (0, 0, 0, 255))
    with open(os.path.join(folder, "9007.png"), "rb") as f:
        good = bytearray(f.read())
    idat = good.index(b"IDAT") + 4
    good[idat:idat + 8] = b"\xff" * 8
    with open(os.path.join(folder, "9007.png"), "wb") as f:
        f.write(bytes(good))
    # A JPEG where a PNG is expected: the decoder tells its size.
    with open(os.path.join(folder, "9010.jpg"), "rb") as f:
        jpeg = f.read()
    with open(os.path.join(folder, "9008.png"), "wb") as f:
        f.write(jpeg)

    bmp(os.path.join(folder, "9101.bmp"), 30, 6, lambda x, y: SUB_COLOURS[x // 10])
    bmp(os.path.join(folder, "9102.bmp"), 9, 9, lambda x, y: FRAME_ZONE_COLOURS[zone(y)][zone(x)])
    bmp(os.path.join(folder, "9103.bmp"), 120, 6, lambda x, y: horz_colour(x))
    bmp(os.path.join(folder, "9104.bmp"), 4, 1, lambda x, y: (255, 0, 255) if x % 2 else (10, 20, 30))


if __name__ == "__main__":
    main(sys.argv[1])
