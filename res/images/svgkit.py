"""Small helpers for writing the program's pictures as SVG documents.

Only the Python standard library is used.  Every picture is drawn from
these primitives so that the whole set shares one palette, one font and
one stroke language.
"""

FONT = "WenQuanYi Micro Hei"

# Palette: a clean blue primary with a teal companion, neutral greys,
# white surfaces; green for success and the backup half, orange and red
# for waiting and failure.
C = {
    "blue": "#2B7CE9",
    "blue_hi": "#4A92F2",
    "blue_dk": "#1F64C8",
    "blue_dk2": "#174EA6",
    "blue_lt": "#EEF5FE",
    "blue_lt2": "#D3E4FB",
    "teal": "#14A7B4",
    "teal_dk": "#0E8C98",
    "green": "#3DAE5E",
    "green_hi": "#55C274",
    "green_dk": "#2E914C",
    "green_lt": "#EAF7EE",
    "green_lt2": "#CDEBD6",
    "link": "#6DA867",
    "orange": "#F59E2B",
    "orange_dk": "#E9771C",
    "yellow": "#F5C22B",
    "red": "#E5484D",
    "red_dk": "#C4343A",
    "ink": "#1F2A37",
    "ink2": "#4B5563",
    "grey": "#8A94A6",
    "grey2": "#B5BDC9",
    "grey_lt": "#D5DBE3",
    "line": "#E1E6ED",
    "bg": "#F4F6F9",
    "white": "#FFFFFF",
    "shadow": "#0B1B33",
}


def esc(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;")
            .replace(">", "&gt;").replace('"', "&quot;"))


def num(v):
    """Formats a coordinate compactly."""
    if isinstance(v, float):
        s = ("%.3f" % v).rstrip("0").rstrip(".")
        return s if s not in ("", "-0") else "0"
    return str(v)


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        if isinstance(v, (int, float)):
            v = num(v)
        out.append('%s="%s"' % (k, esc(str(v))))
    return " ".join(out)


class Doc:
    """One SVG document: a size, shared definitions and a body."""

    def __init__(self, w, h):
        self.w = w
        self.h = h
        self.defs = []
        self.body = []
        self._n = 0

    def uid(self, stem="d"):
        self._n += 1
        return "%s%d" % (stem, self._n)

    def add(self, *parts):
        for p in parts:
            if p:
                self.body.append(p)

    # -- definitions ---------------------------------------------------
    def linear(self, stops, x1=0, y1=0, x2=0, y2=1, units=None):
        gid = self.uid("g")
        s = "".join(_stop(*st) for st in stops)
        u = ' gradientUnits="%s"' % units if units else ""
        self.defs.append(
            '<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s"%s>%s'
            '</linearGradient>' % (gid, num(x1), num(y1), num(x2), num(y2), u, s))
        return "url(#%s)" % gid

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, units=None, fx=None, fy=None):
        gid = self.uid("r")
        s = "".join(_stop(*st) for st in stops)
        u = ' gradientUnits="%s"' % units if units else ""
        f = ""
        if fx is not None:
            f = ' fx="%s" fy="%s"' % (num(fx), num(fy))
        self.defs.append(
            '<radialGradient id="%s" cx="%s" cy="%s" r="%s"%s%s>%s'
            '</radialGradient>' % (gid, num(cx), num(cy), num(r), f, u, s))
        return "url(#%s)" % gid

    def blur_shadow(self, dy=2, sd=2.0, opacity=0.25, color=None):
        fid = self.uid("f")
        color = color or C["shadow"]
        self.defs.append(
            '<filter id="%s" x="-30%%" y="-30%%" width="160%%" height="170%%">'
            '<feGaussianBlur in="SourceAlpha" stdDeviation="%s"/>'
            '<feOffset dy="%s" result="b"/>'
            '<feFlood flood-color="%s" flood-opacity="%s"/>'
            '<feComposite in2="b" operator="in"/>'
            '<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge>'
            '</filter>' % (fid, num(sd), num(dy), color, num(opacity)))
        return "url(#%s)" % fid

    def clip_rect(self, x, y, w, h, rx=0):
        cid = self.uid("c")
        self.defs.append('<clipPath id="%s"><rect %s/></clipPath>'
                         % (cid, attrs(x=x, y=y, width=w, height=h, rx=rx)))
        return "url(#%s)" % cid

    def svg(self):
        head = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
                'viewBox="0 0 %d %d">' % (self.w, self.h, self.w, self.h))
        defs = "<defs>%s</defs>" % "".join(self.defs) if self.defs else ""
        return ('<?xml version="1.0" encoding="UTF-8"?>\n' + head + defs
                + "\n".join(self.body) + "</svg>\n")


def _stop(offset, color, opacity=1.0):
    op = "" if opacity == 1.0 else ' stop-opacity="%s"' % num(float(opacity))
    return '<stop offset="%s" stop-color="%s"%s/>' % (num(float(offset)), color, op)


# -- shapes ---------------------------------------------------------------

def rect(x, y, w, h, rx=0, **kw):
    return "<rect %s/>" % attrs(x=x, y=y, width=w, height=h, rx=rx or None, **kw)


def circle(cx, cy, r, **kw):
    return "<circle %s/>" % attrs(cx=cx, cy=cy, r=r, **kw)


def path(d, **kw):
    return "<path %s/>" % attrs(d=d, **kw)


def line(x1, y1, x2, y2, **kw):
    return "<line %s/>" % attrs(x1=x1, y1=y1, x2=x2, y2=y2, **kw)


def group(children, **kw):
    return "<g %s>%s</g>" % (attrs(**kw), "".join(c for c in children if c))


def stroke_style(color, width, **kw):
    d = dict(fill="none", stroke=color, stroke_width=width,
             stroke_linecap="round", stroke_linejoin="round")
    d.update(kw)
    return d


def text(x, y, s, size=12, color=None, anchor="start", weight=None, **kw):
    """Text whose vertical centre lies at y (the baseline is derived)."""
    base = y + size * 0.36
    return "<text %s>%s</text>" % (
        attrs(x=x, y=base, font_family=FONT, font_size=size,
              fill=color or C["ink"], text_anchor=anchor,
              font_weight=weight, **kw), esc(s))


def check_mark(cx, cy, s, color, width):
    """A tick centred on (cx, cy); s is its half width."""
    d = "M%s %s L%s %s L%s %s" % (
        num(cx - s), num(cy + 0.05 * s), num(cx - 0.3 * s), num(cy + 0.7 * s),
        num(cx + s), num(cy - 0.6 * s))
    return path(d, **stroke_style(color, width))


def cross_mark(cx, cy, s, color, width):
    d = "M%s %sL%s %sM%s %sL%s %s" % (
        num(cx - s), num(cy - s), num(cx + s), num(cy + s),
        num(cx + s), num(cy - s), num(cx - s), num(cy + s))
    return path(d, **stroke_style(color, width))


def arc_path(cx, cy, r, a0, a1):
    """An arc from angle a0 to a1 (degrees, clockwise from 12 o'clock)."""
    import math
    def pt(a):
        t = math.radians(a)
        return cx + r * math.sin(t), cy - r * math.cos(t)
    x0, y0 = pt(a0)
    x1, y1 = pt(a1)
    sweep = 1 if a1 > a0 else 0
    large = 1 if abs(a1 - a0) > 180 else 0
    return "M%s %s A%s %s 0 %d %d %s %s" % (
        num(x0), num(y0), num(r), num(r), large, sweep, num(x1), num(y1))


def arrow_head(cx, cy, r, a, size, clockwise=True):
    """A filled arrow head on a circle of radius r at angle a, pointing
    along the circle in the clockwise (or counter-clockwise) sense."""
    import math
    t = math.radians(a)
    px, py = cx + r * math.sin(t), cy - r * math.cos(t)
    # tangent direction (clockwise on screen)
    tx, ty = math.cos(t), math.sin(t)
    if not clockwise:
        tx, ty = -tx, -ty
    nx, ny = math.sin(t), -math.cos(t)   # outward normal
    tip = (px + tx * size, py + ty * size)
    b1 = (px + nx * size * 0.9, py + ny * size * 0.9)
    b2 = (px - nx * size * 0.9, py - ny * size * 0.9)
    return "M%s %s L%s %s L%s %s Z" % (
        num(tip[0]), num(tip[1]), num(b1[0]), num(b1[1]), num(b2[0]), num(b2[1]))
