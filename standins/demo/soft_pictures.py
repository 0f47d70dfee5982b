#!/usr/bin/env python3
"""The demo catalogue's program pictures: one 48 x 48 PNG per program of
catalogue.xml's softs, named <id>.png, drawn as SVG and turned into PNG by
rsvg-convert.

    soft_pictures.py <catalogue.xml> <out folder>
"""
import os
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

# A glyph (SVG body in a 48 x 48 box, white on the tile) per kind of program.
GLYPHS = {
    "browser": '<circle cx="24" cy="24" r="13" fill="none" stroke="#fff" stroke-width="3"/>'
               '<path d="M11 24h26M24 11c-6 7-6 19 0 26M24 11c6 7 6 19 0 26" fill="none" stroke="#fff" stroke-width="2"/>',
    "player": '<path d="M18 13l18 11-18 11z" fill="#fff"/>',
    "input": '<rect x="10" y="16" width="28" height="17" rx="3" fill="none" stroke="#fff" stroke-width="2.5"/>'
             '<path d="M15 22h2M21 22h2M27 22h2M33 22h0M16 28h16" stroke="#fff" stroke-width="2.5" stroke-linecap="round"/>',
    "archive": '<rect x="13" y="11" width="22" height="27" rx="2" fill="none" stroke="#fff" stroke-width="2.5"/>'
               '<path d="M24 11v4M24 18v3M24 24v3" stroke="#fff" stroke-width="3"/><rect x="21" y="28" width="6" height="5" fill="#fff"/>',
    "shield": '<path d="M24 10l12 5v8c0 8-5 13-12 16-7-3-12-8-12-16v-8z" fill="none" stroke="#fff" stroke-width="2.5"/>'
              '<path d="M18 24l4 4 8-8" fill="none" stroke="#fff" stroke-width="3"/>',
    "office": '<path d="M14 10h14l7 7v21H14z" fill="none" stroke="#fff" stroke-width="2.5"/>'
              '<path d="M19 22h11M19 27h11M19 32h7" stroke="#fff" stroke-width="2.5"/>',
    "music": '<path d="M20 32V14l14-3v18" fill="none" stroke="#fff" stroke-width="2.5"/>'
             '<circle cx="17" cy="32" r="4" fill="#fff"/><circle cx="31" cy="29" r="4" fill="#fff"/>',
    "photo": '<rect x="10" y="13" width="28" height="22" rx="3" fill="none" stroke="#fff" stroke-width="2.5"/>'
             '<path d="M13 32l8-9 6 6 4-4 5 7z" fill="#fff"/><circle cx="31" cy="19" r="2.5" fill="#fff"/>',
    "download": '<path d="M24 11v17M16 21l8 8 8-8" fill="none" stroke="#fff" stroke-width="3"/>'
                '<path d="M13 35h22" stroke="#fff" stroke-width="3" stroke-linecap="round"/>',
    "chat": '<path d="M11 14h26v16H22l-7 6v-6h-4z" fill="none" stroke="#fff" stroke-width="2.5" stroke-linejoin="round"/>'
            '<circle cx="18" cy="22" r="1.8" fill="#fff"/><circle cx="24" cy="22" r="1.8" fill="#fff"/>'
            '<circle cx="30" cy="22" r="1.8" fill="#fff"/>',
}
COLOURS = ["#2F80ED", "#EB5757", "#9B51E0", "#F2994A", "#27AE60", "#2D9CDB", "#E84393", "#00B894", "#0984E3",
           "#6C5CE7"]


def main():
    catalogue, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    softs = ElementTree.parse(catalogue).getroot().find("softs")
    for index, soft in enumerate(softs.findall("soft")):
        colour = COLOURS[index % len(COLOURS)]
        glyph = GLYPHS[soft.get("kind", "browser")]
        svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">'
               '<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
               '<stop offset="1" stop-color="%s" stop-opacity="0.8"/></linearGradient></defs>'
               '<rect x="2" y="2" width="44" height="44" rx="10" fill="url(#g)"/>%s</svg>' % (colour, colour, glyph))
        subprocess.run(["rsvg-convert", "-w", "48", "-h", "48", "-o", os.path.join(out, soft.get("id") + ".png")],
                       input=svg.encode("utf-8"), check=True)


if __name__ == "__main__":
    main()
