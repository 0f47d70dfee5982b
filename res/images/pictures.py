"""The program's pictures, each written as an SVG document.

Run as a script:
    pictures.py list              print "id name width height count" lines
    pictures.py svg OUTDIR        write OUTDIR/<id>_<name>.svg for every picture
    pictures.py icon OUTDIR       write OUTDIR/icon601_<size>.svg for the icon sizes

Strips (buttons and boxes) hold their sub-images side by side, in the
order normal, hover, pressed and, where the control can be disabled,
disabled.
"""

import math
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from svgkit import (C, Doc, arc_path, arrow_head, attrs, check_mark, circle,
                    cross_mark, group, line, num, path, rect, stroke_style,
                    text)

ICON_SIZES = (16, 24, 32, 48, 256)


class Picture:
    def __init__(self, pid, name, w, h, count, fn):
        self.pid = pid
        self.name = name
        self.w = w
        self.h = h
        self.count = count
        self.fn = fn

    @property
    def stem(self):
        return "%d_%s" % (self.pid, self.name)

    def render(self):
        doc = Doc(self.w, self.h)
        if self.count > 1:
            sw = self.w // self.count
            for s in range(self.count):
                parts = self.fn(doc, s)
                doc.add('<svg %s>%s</svg>' % (
                    attrs(x=s * sw, y=0, width=sw, height=self.h,
                          viewBox="0 0 %d %d" % (sw, self.h)),
                    "".join(p for p in parts if p)))
        else:
            doc.add(*self.fn(doc))
        return doc.svg()


PICTURES = []


def picture(pid, name, w, h, count=1):
    def deco(fn):
        PICTURES.append(Picture(pid, name, w, h, count, fn))
        return fn
    return deco


NORMAL, HOVER, PRESSED, DISABLED = range(4)


# ---------------------------------------------------------------------------
# shared pieces

def brand_fill(doc, w, h):
    """The header gradient: blue on the left easing into teal."""
    return doc.linear([(0, "#2F7FEA"), (0.55, "#2690E0"), (1, "#17A9B3")],
                      x1=0, y1=0, x2=w, y2=h * 0.6, units="userSpaceOnUse")


def brand_decor(doc, w, h, seed=0):
    """Soft translucent rings and discs that sit on the header gradient."""
    out = []
    out.append(circle(w - 70, -30, 120, fill="#FFFFFF", fill_opacity=0.07))
    out.append(circle(w - 10, h * 0.2 + 60, 70, fill="#FFFFFF", fill_opacity=0.05))
    out.append(circle(w * 0.18, h + 40, 110, fill="#FFFFFF", fill_opacity=0.04))
    out.append(circle(w - 150, 22, 46, fill="none", stroke="#FFFFFF",
                      stroke_opacity=0.10, stroke_width=1.2))
    return out


def mark_glyph(cx, cy, s, color, width, detail=True):
    """The brand mark: a circular arrow around a tick (reinstalled and done).

    s is the radius of the ring."""
    out = [path(arc_path(cx, cy, s, 40, 320), **stroke_style(color, width))]
    out.append(path(arrow_head(cx, cy, s, 320, width * 1.55), fill=color))
    if detail:
        out.append(check_mark(cx, cy + s * 0.04, s * 0.46, color, width * 0.95))
    return out


def logo_badge(doc, x, y, size):
    """White-on-translucent badge of the brand mark, for dark headers."""
    out = [rect(x, y, size, size, rx=size * 0.26, fill="#FFFFFF", fill_opacity=0.22)]
    out += mark_glyph(x + size / 2, y + size / 2, size * 0.28, "#FFFFFF", size * 0.09)
    return out


def brand_title(doc, x, cy):
    out = logo_badge(doc, x, cy - 12, 24)
    out.append(text(x + 32, cy, "Brenvox", 16, "#FFFFFF", weight="bold"))
    out.append(line(x + 105.5, cy - 6, x + 105.5, cy + 6, stroke="#FFFFFF",
                    stroke_opacity=0.5, stroke_width=1))
    out.append(text(x + 113, cy, "一键重装系统", 12, "#FFFFFF", fill_opacity=0.9))
    return out


def monitor(cx, cy, w, h, color, width, stand=True):
    x = cx - w / 2
    y = cy - h / 2
    out = [rect(x, y, w, h, rx=max(1.5, w * 0.07), **stroke_style(color, width))]
    if stand:
        out.append(path("M%s %sL%s %sM%s %sL%s %s" % (
            num(cx), num(y + h), num(cx), num(y + h + h * 0.22),
            num(cx - w * 0.24), num(y + h + h * 0.24),
            num(cx + w * 0.24), num(y + h + h * 0.24)), **stroke_style(color, width)))
    return out


def cycle_arrows(cx, cy, r, color, width, clockwise=True):
    """Two arcs chasing each other round a circle (sync)."""
    out = []
    for base in (0, 180):
        if clockwise:
            a0, a1 = base + 25, base + 150
            out.append(path(arc_path(cx, cy, r, a0, a1), **stroke_style(color, width)))
            out.append(path(arrow_head(cx, cy, r, a1, width * 1.5, True), fill=color))
        else:
            a0, a1 = base + 155, base + 30
            out.append(path(arc_path(cx, cy, r, a0, a1), **stroke_style(color, width)))
            out.append(path(arrow_head(cx, cy, r, a1, width * 1.5, False), fill=color))
    return out


def button_face(doc, w, h, state, kind, rx=4):
    """Filled (primary), outlined (secondary) or green faces."""
    if kind == "primary":
        top, bot = {NORMAL: ("#3A88EE", C["blue"]), HOVER: ("#5A9DF4", "#3F8BF0"),
                    PRESSED: (C["blue_dk"], "#1D5DBA"),
                    DISABLED: ("#C3CCD8", "#B9C3D0")}[state]
        fill = doc.linear([(0, top), (1, bot)])
        return [rect(0.5, 0.5, w - 1, h - 1, rx=rx, fill=fill)]
    if kind == "outline":
        fill, stroke = {NORMAL: ("#FFFFFF", C["grey_lt"]), HOVER: ("#FFFFFF", C["blue"]),
                        PRESSED: (C["blue_lt"], C["blue_dk"]),
                        DISABLED: ("#F5F6F8", "#E1E5EA")}[state]
        return [rect(0.5, 0.5, w - 1, h - 1, rx=rx, fill=fill, stroke=stroke, stroke_width=1)]
    raise ValueError(kind)


# ---------------------------------------------------------------------------
# title bar buttons (they sit on the blue headers)

def title_button_bg(state, w, h, danger=False):
    if state == NORMAL:
        return None
    if danger:
        return rect(0, 0, w, h, rx=4, fill=C["red"] if state == HOVER else C["red_dk"])
    return rect(0, 0, w, h, rx=4, fill="#FFFFFF", fill_opacity=0.18 if state == HOVER else 0.30)


@picture(21, "close", 72, 24, 3)
def _close(doc, s):
    return [title_button_bg(s, 24, 24, danger=True),
            cross_mark(12, 12, 4.2, "#FFFFFF", 1.6)]


@picture(22, "min", 72, 24, 3)
def _min(doc, s):
    return [title_button_bg(s, 24, 24),
            line(7.5, 12.5, 16.5, 12.5, **stroke_style("#FFFFFF", 1.6))]


@picture(2200, "help", 174, 24, 3)
def _help(doc, s):
    out = [title_button_bg(s, 58, 24)]
    out.append(circle(14.5, 12, 6.2, **stroke_style("#FFFFFF", 1.3)))
    out.append(path("M12.6 10.3 C12.6 8.2 16.4 8.2 16.4 10.3 C16.4 11.8 14.5 11.9 14.5 13.3",
                    **stroke_style("#FFFFFF", 1.3)))
    out.append(circle(14.5, 15.6, 0.85, fill="#FFFFFF"))
    out.append(text(25, 12, "帮助", 12, "#FFFFFF"))
    return out


# ---------------------------------------------------------------------------
# main window header and tabs

TAB_W, TAB_H = 100, 80


@picture(23, "title_bg", 650, 120)
def _title_bg(doc):
    out = [rect(0, 0, 650, 120, fill=brand_fill(doc, 650, 120))]
    out += brand_decor(doc, 650, 120)
    out += brand_title(doc, 16, 20)
    # a hairline under the title zone, faded at both ends
    hl = doc.linear([(0, "#FFFFFF", 0), (0.5, "#FFFFFF", 0.22), (1, "#FFFFFF", 0)],
                    x1=0, y1=0, x2=1, y2=0)
    out.append(rect(60, 39.5, 530, 1, fill=hl))
    return out


def tab_icon_install(cx, cy):
    col, w = "#FFFFFF", 2.0
    out = monitor(cx, cy - 2, 30, 21, col, w)
    out += mark_glyph(cx, cy - 2, 5.6, col, 1.5)
    return out


def tab_icon_backup(cx, cy):
    col, w = "#FFFFFF", 2.0
    # a clock face whose rim runs back round to an arrow: history, restore
    out = [path(_ccw_arc(cx, cy, 12, 300, 45), **stroke_style(col, w))]
    out.append(path(arrow_head(cx, cy, 12, 300, 3.2, True), fill=col))
    out.append(path("M%s %s L%s %s L%s %s" % (num(cx), num(cy - 6.5), num(cx), num(cy),
                                               num(cx + 5), num(cy + 3)),
                    **stroke_style(col, w)))
    return out


def _ccw_arc(cx, cy, r, a_start, a_end):
    """Arc drawn from a_start back to a_end going counter-clockwise."""
    def pt(a):
        t = math.radians(a)
        return cx + r * math.sin(t), cy - r * math.cos(t)
    x0, y0 = pt(a_end)
    x1, y1 = pt(a_start)
    span = (a_start - a_end) % 360
    large = 1 if span > 180 else 0
    return "M%s %s A%s %s 0 %d 1 %s %s" % (num(x0), num(y0), num(r), num(r), large,
                                           num(x1), num(y1))


def tab_icon_soft(cx, cy):
    col, w = "#FFFFFF", 2.0
    out = []
    for dx, dy in ((-7, -7), (-7, 7), (7, 7)):
        out.append(rect(cx + dx - 5, cy + dy - 5, 10, 10, rx=2.5, **stroke_style(col, w)))
    out.append(path("M%s %s L%s %s L%s %s L%s %s Z" % (
        num(cx + 7), num(cy - 13.5), num(cx + 13.5), num(cy - 7),
        num(cx + 7), num(cy - 0.5), num(cx + 0.5), num(cy - 7)), **stroke_style(col, w)))
    return out


def tab_icon_help(cx, cy):
    col, w = "#FFFFFF", 2.0
    return [circle(cx, cy, 12.5, **stroke_style(col, w)),
            path("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s" % (
                num(cx - 4), num(cy - 3.5), num(cx - 4), num(cy - 9), num(cx + 4), num(cy - 9),
                num(cx + 4), num(cy - 3.5), num(cx + 4), num(cy), num(cx), num(cy - 0.5),
                num(cx), num(cy + 3.2)), **stroke_style(col, w)),
            circle(cx, cy + 7.2, 1.4, fill=col)]


def tab_face(icon, label):
    def fn(doc):
        out = icon(TAB_W / 2, 29)
        out.append(text(TAB_W / 2, 61, label, 14, "#FFFFFF", anchor="middle"))
        return out
    return fn


picture(24, "tab_radure", TAB_W, TAB_H)(tab_face(tab_icon_install, "系统重装"))
picture(25, "tab_backup", TAB_W, TAB_H)(tab_face(tab_icon_backup, "备份还原"))
picture(26, "tab_soft", TAB_W, TAB_H)(tab_face(tab_icon_soft, "装机必备"))
picture(27, "tab_help", TAB_W, TAB_H)(tab_face(tab_icon_help, "使用帮助"))


@picture(28, "tab_hot", TAB_W, TAB_H)
def _tab_hot(doc):
    plate = doc.linear([(0, "#FFFFFF", 0.24), (1, "#FFFFFF", 0.12)])
    return [rect(4, 4, TAB_W - 8, TAB_H - 4, rx=8, fill=plate),
            rect(34, TAB_H - 4, 32, 3, rx=1.5, fill="#FFFFFF")]


@picture(1001, "tab_hover", TAB_W, TAB_H)
def _tab_hover(doc):
    return [rect(4, 4, TAB_W - 8, TAB_H - 4, rx=8, fill="#FFFFFF", fill_opacity=0.10)]


# ---------------------------------------------------------------------------
# install page: step strip

STEP_LABELS = ("环境检测", "下载系统", "重启安装")


def step_strip(current):
    def fn(doc):
        out = []
        xs = (67, 201, 335)
        cy = 12
        for i in range(2):
            done = i < current
            out.append(line(xs[i] + 18, cy, xs[i + 1] - 18, cy,
                            stroke=C["blue"] if done else C["grey_lt"], stroke_width=2,
                            stroke_linecap="round",
                            stroke_dasharray=None if done else "0.1 4.5"))
        for i, x in enumerate(xs):
            if i < current:
                out.append(circle(x, cy, 11, fill=C["blue"]))
                out.append(check_mark(x, cy, 4.6, "#FFFFFF", 1.8))
                col = C["ink2"]
            elif i == current:
                out.append(circle(x, cy, 11.5, fill=C["blue"], fill_opacity=0.16))
                out.append(circle(x, cy, 9, fill=C["blue"]))
                out.append(text(x, cy, str(i + 1), 12, "#FFFFFF", anchor="middle", weight="bold"))
                col = C["blue"]
            else:
                out.append(circle(x, cy, 9, fill="#FFFFFF", stroke=C["grey_lt"], stroke_width=1.5))
                out.append(text(x, cy, str(i + 1), 12, C["grey"], anchor="middle"))
                col = C["grey"]
            out.append(text(x, 33, STEP_LABELS[i], 12, col, anchor="middle",
                            weight="bold" if i == current else None))
        return out
    return fn


picture(29, "step1", 402, 40)(step_strip(0))
picture(30, "step2", 402, 40)(step_strip(1))
picture(31, "step3", 402, 40)(step_strip(2))


# ---------------------------------------------------------------------------
# small line icons (32 x 32, blue)

def icon_tile(doc, body):
    return [rect(0.5, 0.5, 31, 31, rx=8, fill=C["blue_lt"])] + body


@picture(33, "hardware", 32, 32)
def _hardware(doc):
    col = C["blue"]
    body = [rect(10, 10, 12, 12, rx=2, **stroke_style(col, 1.6)),
            rect(13.5, 13.5, 5, 5, rx=1, fill=col)]
    for k in (13, 16, 19):
        body.append(path("M%d 7V10M%d 22V25M7 %dH10M22 %dH25" % (k, k, k, k),
                         **stroke_style(col, 1.4)))
    return icon_tile(doc, body)


@picture(34, "software", 32, 32)
def _software(doc):
    col = C["blue"]
    return icon_tile(doc, [
        rect(7, 8, 18, 16, rx=2.5, **stroke_style(col, 1.6)),
        line(7, 12.5, 25, 12.5, **stroke_style(col, 1.4)),
        circle(9.8, 10.3, 0.8, fill=col), circle(12.3, 10.3, 0.8, fill=col),
        path("M13 16.5 L11 18.5 L13 20.5 M19 16.5 L21 18.5 L19 20.5",
             **stroke_style(col, 1.4))])


@picture(35, "wifi", 32, 32)
def _wifi(doc):
    col = C["blue"]
    out = []
    for r in (11, 7.2, 3.6):
        out.append(path(arc_path(16, 22, r, -48, 48), **stroke_style(col, 1.7)))
    out.append(circle(16, 22, 1.5, fill=col))
    return icon_tile(doc, out)


@picture(39, "localsystem", 32, 32)
def _localsystem(doc):
    col = C["blue"]
    body = monitor(16, 14.5, 19, 13, col, 1.6)
    body.append(check_mark(16, 14.5, 3.6, col, 1.5))
    return icon_tile(doc, body)


@picture(40, "xl", 32, 32)
def _xl(doc):
    col = C["blue"]
    return icon_tile(doc, [
        path("M17.5 6.5 L10 17.5 H15.5 L14.5 25.5 L22 14.5 H16.5 Z",
             fill=col, stroke=col, stroke_width=1, stroke_linejoin="round")])


# ---------------------------------------------------------------------------
# status marks

@picture(36, "right", 18, 18)
def _right(doc):
    return [circle(9, 9, 8, fill=C["green"]), check_mark(9, 9, 3.8, "#FFFFFF", 1.7)]


@picture(37, "wrong", 18, 18)
def _wrong(doc):
    return [circle(9, 9, 8, fill=C["red"]), cross_mark(9, 9, 3, "#FFFFFF", 1.7)]


@picture(44, "empty_circle", 18, 18)
def _empty_circle(doc):
    return [circle(9, 9, 7.25, fill="#FFFFFF", stroke=C["grey2"], stroke_width=1.5)]


@picture(46, "init", 18, 18)
def _init(doc):
    out = [circle(9, 9, 8, fill=C["blue"])]
    out.append(path(arc_path(9, 9, 4.3, 50, 320), **stroke_style("#FFFFFF", 1.5)))
    out.append(path(arrow_head(9, 9, 4.3, 320, 2.2), fill="#FFFFFF"))
    return out


def dot(color):
    def fn(doc):
        hi = doc.radial([(0, "#FFFFFF", 0.55), (1, "#FFFFFF", 0)], cx=0.38, cy=0.32, r=0.5)
        return [circle(4, 4, 3.6, fill=color), circle(4, 4, 3.6, fill=hi)]
    return fn


picture(47, "orange_point", 8, 8)(dot(C["orange"]))
picture(48, "green_point", 8, 8)(dot(C["green"]))
picture(42, "yellowPoint", 8, 8)(dot(C["yellow"]))


@picture(500, "error_msg", 16, 16)
def _error_msg(doc):
    return [circle(8, 8, 7, fill=C["red"]),
            line(8, 4.3, 8, 8.9, **stroke_style("#FFFFFF", 1.7)),
            circle(8, 11.6, 1, fill="#FFFFFF")]


# ---------------------------------------------------------------------------
# environment check step

@picture(38, "system_bg", 280, 36)
def _system_bg(doc):
    fill = doc.linear([(0, "#F3F8FF"), (1, C["blue_lt"])], x1=0, y1=0, x2=1, y2=0)
    out = [rect(0.5, 0.5, 279, 35, rx=6, fill=fill, stroke=C["blue_lt2"], stroke_width=1)]
    out.append(rect(0.5, 8, 3, 20, rx=1.5, fill=C["blue"]))
    # a small disc standing for the system image
    out.append(circle(22, 18, 8.5, fill=C["blue"]))
    out.append(circle(22, 18, 5.2, fill="none", stroke="#FFFFFF", stroke_opacity=0.55,
                      stroke_width=1))
    out.append(circle(22, 18, 1.9, fill="#FFFFFF"))
    return out


@picture(49, "cloud_txt", 180, 24)
def _cloud_txt(doc):
    col = C["blue"]
    cloud = ("M6.5 17.5 H17.5 A4 4 0 0 0 17.6 9.5 A5.5 5.5 0 0 0 7.2 9.8 "
             "A3.9 3.9 0 0 0 6.5 17.5 Z")
    return [path(cloud, fill=C["blue_lt2"], stroke=col, stroke_width=1.5,
                 stroke_linejoin="round"),
            path("M9.5 13.2 L11.6 15.2 L15.4 11.2", **stroke_style(col, 1.5)),
            text(28, 12.5, "云端智能推荐", 14, C["ink"], weight="bold")]


@picture(45, "change_sys", 264, 26, 4)
def _change_sys(doc, s):
    out = []
    fill, stroke, col = {
        NORMAL: ("#FFFFFF", C["blue"], C["blue"]),
        HOVER: (C["blue_lt"], C["blue"], C["blue"]),
        PRESSED: (C["blue"], C["blue"], "#FFFFFF"),
        DISABLED: ("#F5F6F8", "#DCE1E7", "#AEB6C2")}[s]
    out.append(rect(0.5, 0.5, 65, 25, rx=4, fill=fill, stroke=stroke, stroke_width=1))
    out.append(text(33, 13, "更换系统", 12, col, anchor="middle"))
    return out


@picture(51, "system_icon", 32, 32)
def _system_icon(doc):
    fill = doc.linear([(0, "#4E9BF5"), (1, C["blue_dk"])], x1=0, y1=0, x2=1, y2=1)
    return [rect(1, 1, 30, 30, rx=7, fill=fill),
            circle(16, 16, 9.5, fill="#FFFFFF", fill_opacity=0.95),
            circle(16, 16, 6.3, fill="none", stroke=C["blue_lt2"], stroke_width=1.1),
            circle(16, 16, 3.2, fill=C["blue"]),
            circle(16, 16, 1.2, fill="#FFFFFF"),
            path(arc_path(16, 16, 8, 300, 340), **stroke_style(C["blue_lt2"], 1.2))]


@picture(43, "suggest", 45, 45)
def _suggest(doc):
    fill = doc.linear([(0, "#FFA34D"), (1, C["orange_dk"])], x1=0, y1=0, x2=1, y2=1)
    out = [path("M0 4 A4 4 0 0 1 4 0 H45 L0 45 Z", fill=fill)]
    out.append(text(0, 0, "推荐", 11, "#FFFFFF", anchor="middle", weight="bold",
                    transform="translate(13.5 13.5) rotate(-45)"))
    return out


@picture(54, "frame_bg", 16, 57)
def _frame_bg(doc):
    return [rect(0.5, 0.5, 15, 56, rx=4, fill="#FFFFFF", stroke=C["line"], stroke_width=1),
            rect(1, 55, 14, 1, fill=C["line"], fill_opacity=0.6)]


@picture(55, "frame_check", 24, 24)
def _frame_check(doc):
    return [circle(12, 12, 10, fill=C["blue"]),
            check_mark(12, 12, 4.6, "#FFFFFF", 1.9)]


@picture(56, "frame_uncheck", 24, 24)
def _frame_uncheck(doc):
    return [circle(12, 12, 9.25, fill="#FFFFFF", stroke=C["grey2"], stroke_width=1.5)]


# ---------------------------------------------------------------------------
# start page

@picture(41, "startbtn", 744, 60, 3)
def _startbtn(doc, s):
    shadow = doc.blur_shadow(dy=3, sd=3, opacity=0.22 if s != PRESSED else 0.12)
    fill = {NORMAL: doc.linear([(0, "#FFFFFF"), (1, "#EEF5FF")]),
            HOVER: doc.linear([(0, "#FFFFFF"), (1, "#FFFFFF")]),
            PRESSED: doc.linear([(0, "#DCEAFD"), (1, "#E9F2FE")])}[s]
    col = C["blue"] if s != PRESSED else C["blue_dk"]
    y = 6 if s != PRESSED else 7
    out = [rect(8, y, 232, 46, rx=23, fill=fill, filter=shadow)]
    if s == HOVER:
        out.append(rect(8.75, y + 0.75, 230.5, 44.5, rx=22.25, fill="none",
                        stroke=C["blue_lt2"], stroke_width=1.5))
    out.append(text(114, y + 23, "开始一键重装", 19, col, anchor="middle", weight="bold"))
    ax = 180
    out.append(circle(ax + 12, y + 23, 11, fill=C["blue"] if s != PRESSED else C["blue_dk"]))
    out.append(path("M%s %s H%s M%s %s L%s %s L%s %s" % (
        num(ax + 7), num(y + 23), num(ax + 16.5), num(ax + 13), num(y + 19),
        num(ax + 17), num(y + 23), num(ax + 13), num(y + 27)),
        **stroke_style("#FFFFFF", 1.8)))
    return out


@picture(401, "start_page", 650, 450)
def _start_page(doc):
    out = [rect(0, 0, 650, 450, fill=doc.linear(
        [(0, "#2F7FEA"), (0.55, "#2591DF"), (1, "#14ABB0")],
        x1=0, y1=0, x2=650, y2=450, units="userSpaceOnUse"))]
    # soft light from the top
    out.append(rect(0, 0, 650, 450, fill=doc.radial(
        [(0, "#FFFFFF", 0.20), (1, "#FFFFFF", 0)], cx=325, cy=120, r=300,
        units="userSpaceOnUse")))
    out += brand_decor(doc, 650, 450)
    out.append(circle(40, 330, 60, fill="none", stroke="#FFFFFF", stroke_opacity=0.08,
                      stroke_width=1.2))
    out.append(circle(600, 400, 90, fill="#FFFFFF", fill_opacity=0.04))
    out += brand_title(doc, 16, 20)

    # the illustration: a monitor whose screen shows the brand mark
    cx, cy = 325, 128
    glow = doc.radial([(0, "#FFFFFF", 0.28), (1, "#FFFFFF", 0)], cx=cx, cy=cy, r=120,
                      units="userSpaceOnUse")
    out.append(circle(cx, cy, 120, fill=glow))
    back = doc.blur_shadow(dy=6, sd=8, opacity=0.25)
    out.append(rect(cx - 86, cy - 58, 172, 112, rx=10, fill="#FFFFFF", filter=back))
    screen = doc.linear([(0, "#3E8FF0"), (1, "#1BA6B6")], x1=0, y1=0, x2=1, y2=1)
    out.append(rect(cx - 78, cy - 50, 156, 92, rx=5, fill=screen))
    out.append(path("M%s %s L%s %s L%s %s L%s %s Z" % (
        num(cx - 16), num(cy + 54), num(cx + 16), num(cy + 54),
        num(cx + 22), num(cy + 70), num(cx - 22), num(cy + 70)), fill="#E6EFFA"))
    out.append(rect(cx - 44, cy + 68, 88, 6, rx=3, fill="#FFFFFF"))
    out += mark_glyph(cx, cy - 4, 26, "#FFFFFF", 5)
    # a small progress bar on the screen
    out.append(rect(cx - 40, cy + 28, 80, 5, rx=2.5, fill="#FFFFFF", fill_opacity=0.3))
    out.append(rect(cx - 40, cy + 28, 56, 5, rx=2.5, fill="#FFFFFF"))
    # floating chips around it
    out.append(group([rect(0, 0, 46, 46, rx=12, fill="#FFFFFF", fill_opacity=0.95,
                           filter=doc.blur_shadow(dy=3, sd=4, opacity=0.2))] +
                     _chip_shield(23, 23), transform="translate(148 70) rotate(-8 23 23)"))
    out.append(group([rect(0, 0, 42, 42, rx=11, fill="#FFFFFF", fill_opacity=0.95,
                           filter=doc.blur_shadow(dy=3, sd=4, opacity=0.2))] +
                     _chip_cloud(21, 21), transform="translate(462 56) rotate(7 21 21)"))
    out.append(group([rect(0, 0, 34, 34, rx=9, fill="#FFFFFF", fill_opacity=0.95,
                           filter=doc.blur_shadow(dy=2, sd=3, opacity=0.2))] +
                     _chip_bolt(17, 17), transform="translate(478 158) rotate(-6 17 17)"))
    for x, y, r, o in ((190, 170, 4, 0.5), (205, 48, 3, 0.4), (446, 126, 3.5, 0.45),
                       (120, 128, 2.5, 0.35), (530, 112, 2.5, 0.35)):
        out.append(circle(x, y, r, fill="#FFFFFF", fill_opacity=o))

    out.append(text(325, 238, "简单 · 快速 · 安全的一键重装", 26, "#FFFFFF",
                    anchor="middle", weight="bold"))
    out.append(text(325, 272, "智能检测电脑环境，云端推荐合适系统，下载完成自动安装", 13,
                    "#FFFFFF", anchor="middle", fill_opacity=0.85))
    return out


def _chip_shield(cx, cy):
    col = C["green"]
    return [path("M%s %s L%s %s V%s C%s %s %s %s %s %s C%s %s %s %s %s %s V%s Z" % (
        num(cx), num(cy - 12), num(cx + 10), num(cy - 8), num(cy + 0),
        num(cx + 10), num(cy + 7), num(cx + 5), num(cy + 11), num(cx), num(cy + 13),
        num(cx - 5), num(cy + 11), num(cx - 10), num(cy + 7), num(cx - 10), num(cy),
        num(cy - 8)), fill=C["green_lt"], stroke=col, stroke_width=1.8,
        stroke_linejoin="round"),
        check_mark(cx, cy + 0.5, 4.2, col, 1.9)]


def _chip_cloud(cx, cy):
    col = C["blue"]
    d = ("M%s %s H%s A5 5 0 0 0 %s %s A7 7 0 0 0 %s %s A4.8 4.8 0 0 0 %s %s Z" % (
        num(cx - 9), num(cy + 7), num(cx + 9), num(cx + 9.2), num(cy - 3),
        num(cx - 4), num(cy - 3), num(cx - 9), num(cy + 7)))
    return [path(d, fill=C["blue_lt"], stroke=col, stroke_width=1.8, stroke_linejoin="round"),
            path("M%s %s V%s M%s %s L%s %s L%s %s" % (
                num(cx), num(cy - 1), num(cy + 9), num(cx - 3.2), num(cy + 5.8),
                num(cx), num(cy + 9), num(cx + 3.2), num(cy + 5.8)),
                **stroke_style(col, 1.8))]


def _chip_bolt(cx, cy):
    col = C["orange"]
    return [path("M%s %s L%s %s H%s L%s %s L%s %s H%s Z" % (
        num(cx + 1.5), num(cy - 10), num(cx - 6), num(cy + 1.5), num(cx - 0.5),
        num(cx - 1.5), num(cy + 10), num(cx + 6), num(cy - 1.5), num(cx + 0.5)),
        fill=col, stroke=col, stroke_width=1, stroke_linejoin="round")]


# ---------------------------------------------------------------------------
# download and reboot steps

@picture(53, "download_finish", 64, 80)
def _download_finish(doc):
    fill = doc.linear([(0, C["green_hi"]), (1, C["green_dk"])], x1=0, y1=0, x2=1, y2=1)
    return [circle(32, 46, 31, fill=C["green"], fill_opacity=0.14),
            circle(32, 46, 25, fill=fill),
            check_mark(32, 46, 11, "#FFFFFF", 4)]


@picture(58, "restart_tip", 336, 40)
def _restart_tip(doc):
    return [text(168, 20, "重装准备就绪，电脑即将重启", 20, C["ink"], anchor="middle",
                 weight="bold")]


def link_picture(label):
    def fn(doc):
        return [text(29, 8, label, 12, C["blue"], anchor="middle"),
                line(5, 15.5, 53, 15.5, stroke=C["blue"], stroke_opacity=0.45, stroke_width=1)]
    return fn


picture(57, "restart_later", 58, 16)(link_picture("稍后重启"))
picture(59, "goto_backfile", 58, 16)(link_picture("备份文件"))


@picture(71, "download_progress", 20, 6)
def _download_progress(doc):
    fill = doc.linear([(0, "#4A94F3"), (1, C["blue"])])
    return [rect(0, 0, 20, 6, rx=3, fill=fill)]


@picture(72, "download_progress_bg", 20, 10)
def _download_progress_bg(doc):
    return [rect(0, 0, 20, 10, rx=3, fill="#E5EBF2")]


def small_circle_icon(inner):
    def fn(doc):
        col = C["link"]
        return [circle(8, 8, 7, fill="none", stroke=col, stroke_width=1.3)] + inner(col)
    return fn


picture(73, "pause", 16, 16)(small_circle_icon(lambda col: [
    line(6.3, 5.3, 6.3, 10.7, **stroke_style(col, 1.5)),
    line(9.7, 5.3, 9.7, 10.7, **stroke_style(col, 1.5))]))
picture(75, "continue", 16, 16)(small_circle_icon(lambda col: [
    path("M6.4 5 L11.2 8 L6.4 11 Z", fill=col, stroke=col, stroke_width=1,
         stroke_linejoin="round")]))


@picture(74, "reset", 16, 16)
def _reset(doc):
    col = C["link"]
    return [path(arc_path(8, 8.5, 5.4, 70, 330), **stroke_style(col, 1.5)),
            path(arrow_head(8, 8.5, 5.4, 70, 2.6, False), fill=col)]


@picture(52, "goback", 16, 16)
def _goback(doc):
    col = C["blue"]
    return [circle(8, 8, 7, fill=C["blue_lt"], stroke=col, stroke_width=1.2),
            path("M9.3 4.8 L6 8 L9.3 11.2", **stroke_style(col, 1.5))]


# ---------------------------------------------------------------------------
# backup and restore page

def turning_picture(main, light, clockwise):
    def fn(doc):
        return ([circle(32, 32, 30, fill=light),
                 circle(32, 32, 30, fill="none", stroke=main, stroke_opacity=0.18,
                        stroke_width=1)]
                + cycle_arrows(32, 32, 17, main, 3.4, clockwise)
                + [circle(32, 32, 3.5, fill=main)])
    return fn


picture(81, "back_file", 64, 64)(turning_picture(C["green"], C["green_lt"], True))
picture(82, "restore_file", 64, 64)(turning_picture(C["blue"], C["blue_lt"], False))


def folder_button(main, light, deep):
    def fn(doc, s):
        out = []
        if s == HOVER:
            out.append(rect(0, 0, 24, 24, rx=4, fill=light))
        elif s == PRESSED:
            out.append(rect(0, 0, 24, 24, rx=4, fill=deep))
        col = main
        out.append(path("M5 8 A1.5 1.5 0 0 1 6.5 6.5 H10 L11.8 8.3 H17.5 A1.5 1.5 0 0 1 19 9.8 "
                        "V16.5 A1.5 1.5 0 0 1 17.5 18 H6.5 A1.5 1.5 0 0 1 5 16.5 Z",
                        fill="#FFFFFF" if s == NORMAL else "none",
                        stroke=col, stroke_width=1.5, stroke_linejoin="round"))
        out.append(line(5.5, 11, 18.5, 11, stroke=col, stroke_width=1.2))
        out.append(circle(9, 14.5, 0.9, fill=col))
        out.append(circle(12, 14.5, 0.9, fill=col))
        out.append(circle(15, 14.5, 0.9, fill=col))
        return out
    return fn


picture(83, "browse_backup_path", 72, 24, 3)(
    folder_button(C["green"], C["green_lt"], C["green_lt2"]))
picture(84, "browse_restore_path", 72, 24, 3)(
    folder_button(C["blue"], C["blue_lt"], C["blue_lt2"]))


def check_box(main, hi, deep, light, checked):
    def fn(doc, s):
        if checked:
            col = {NORMAL: main, HOVER: hi, PRESSED: deep}[s]
            return [rect(1, 1, 16, 16, rx=3.5, fill=col),
                    check_mark(9, 9, 4.1, "#FFFFFF", 1.8)]
        stroke = {NORMAL: C["grey2"], HOVER: main, PRESSED: main}[s]
        fill = {NORMAL: "#FFFFFF", HOVER: "#FFFFFF", PRESSED: light}[s]
        return [rect(1.75, 1.75, 14.5, 14.5, rx=3, fill=fill, stroke=stroke, stroke_width=1.5)]
    return fn


picture(101, "check_btn", 54, 18, 3)(
    check_box(C["green"], C["green_hi"], C["green_dk"], C["green_lt"], True))
picture(102, "uncheck_btn", 54, 18, 3)(
    check_box(C["green"], C["green_hi"], C["green_dk"], C["green_lt"], False))
picture(103, "restore_check_btn", 54, 18, 3)(
    check_box(C["blue"], C["blue_hi"], C["blue_dk"], C["blue_lt"], True))
picture(104, "restore_uncheck_btn", 54, 18, 3)(
    check_box(C["blue"], C["blue_hi"], C["blue_dk"], C["blue_lt"], False))


# ---------------------------------------------------------------------------
# message box

@picture(90, "msgbox_title", 300, 30)
def _msgbox_title(doc):
    out = [rect(0, 0, 300, 30, fill=brand_fill(doc, 300, 30))]
    out.append(circle(262, -14, 48, fill="#FFFFFF", fill_opacity=0.07))
    out += logo_badge(doc, 9, 7, 16)
    out.append(text(32, 15, "提示", 12, "#FFFFFF"))
    return out


@picture(91, "msgbox_icon", 35, 35)
def _msgbox_icon(doc):
    fill = doc.linear([(0, C["blue_hi"]), (1, C["blue_dk"])], x1=0, y1=0, x2=1, y2=1)
    return [circle(17.5, 17.5, 16.5, fill=C["blue"], fill_opacity=0.14),
            circle(17.5, 17.5, 13.5, fill=fill),
            line(17.5, 10.8, 17.5, 19.2, **stroke_style("#FFFFFF", 2.6)),
            circle(17.5, 24, 1.6, fill="#FFFFFF")]


@picture(94, "msgbox_icon_ok", 35, 35)
def _msgbox_icon_ok(doc):
    fill = doc.linear([(0, C["green_hi"]), (1, C["green_dk"])], x1=0, y1=0, x2=1, y2=1)
    return [circle(17.5, 17.5, 16.5, fill=C["green"], fill_opacity=0.14),
            circle(17.5, 17.5, 13.5, fill=fill),
            check_mark(17.5, 17.5, 6.2, "#FFFFFF", 2.4)]


@picture(92, "msgbox_ok", 156, 25, 3)
def _msgbox_ok(doc, s):
    return button_face(doc, 52, 25, s, "primary") + [
        text(26, 12.5, "确定", 12, "#FFFFFF", anchor="middle")]


@picture(93, "msgbox_cancel", 156, 25, 3)
def _msgbox_cancel(doc, s):
    col = {NORMAL: C["ink2"], HOVER: C["blue"], PRESSED: C["blue_dk"]}[s]
    return button_face(doc, 52, 25, s, "outline") + [
        text(26, 12.5, "取消", 12, col, anchor="middle")]


# ---------------------------------------------------------------------------
# drop shadow: a nine-grid whose corners are 30 x 30; the window covers
# everything inside the 28-pixel band

@picture(400, "shadow", 64, 64)
def _shadow(doc):
    band = 28
    w = h = 64
    peak = 0.24
    stops = [(0, C["shadow"], peak), (0.15, C["shadow"], peak * 0.68),
             (0.35, C["shadow"], peak * 0.36), (0.60, C["shadow"], peak * 0.13),
             (0.82, C["shadow"], peak * 0.035), (1, C["shadow"], 0)]
    out = [rect(band, band, w - 2 * band, h - 2 * band, fill=C["shadow"], fill_opacity=peak)]
    # edges: linear fades pointing outwards
    for (x, y, ww, hh, x1, y1, x2, y2) in (
            (band, 0, w - 2 * band, band, 0, 1, 0, 0),        # top
            (band, h - band, w - 2 * band, band, 0, 0, 0, 1),  # bottom
            (0, band, band, h - 2 * band, 1, 0, 0, 0),        # left
            (w - band, band, band, h - 2 * band, 0, 0, 1, 0)):  # right
        g = doc.linear(stops, x1=x1, y1=y1, x2=x2, y2=y2)
        out.append(rect(x, y, ww, hh, fill=g))
    # corners: radial fades around the window corners
    for (x, y, cx, cy) in ((0, 0, band, band), (w - band, 0, w - band, band),
                           (0, h - band, band, h - band), (w - band, h - band, w - band, h - band)):
        g = doc.radial(stops, cx=cx, cy=cy, r=band, units="userSpaceOnUse")
        out.append(rect(x, y, band, band, fill=g))
    return out


# ---------------------------------------------------------------------------
# help page

def help_dot(n, hot):
    def fn(doc):
        if hot:
            return [circle(10.5, 10.5, 9.5, fill=C["blue"]),
                    text(10.5, 10.5, str(n), 11, "#FFFFFF", anchor="middle", weight="bold")]
        return [circle(10.5, 10.5, 9, fill=C["bg"], stroke=C["grey_lt"], stroke_width=1),
                text(10.5, 10.5, str(n), 11, C["grey"], anchor="middle")]
    return fn


for _n in range(4):
    picture(701 + 2 * _n, "helpimg%d_normal" % (_n + 1), 21, 21)(help_dot(_n + 1, False))
    picture(702 + 2 * _n, "helpimg%d_hot" % (_n + 1), 21, 21)(help_dot(_n + 1, True))


HELP_SLIDES = (
    ("第一步", "环境检测", ("自动检测硬件、系统软件与网络，", "确认电脑满足重装的条件。")),
    ("第二步", "选择系统", ("云端按电脑配置推荐合适的系统，", "也可以在列表中自由更换。")),
    ("第三步", "下载镜像", ("高速下载系统镜像并自动校验，", "下载过程中可随时暂停。")),
    ("第四步", "重启安装", ("重启电脑后自动完成系统安装，", "重要资料请提前备份。")),
)


def help_slide(index):
    step, title, lines = HELP_SLIDES[index]

    def fn(doc):
        bg = doc.linear([(0, "#F5F9FF"), (1, "#E8F3F8")], x1=0, y1=0, x2=1, y2=1)
        clip = doc.clip_rect(0, 0, 456, 228, rx=10)
        out = [rect(0, 0, 456, 228, rx=10, fill=bg)]
        out.append(group([circle(372, 114, 96, fill="#FFFFFF", fill_opacity=0.7),
                          circle(440, 12, 44, fill=C["teal"], fill_opacity=0.06),
                          circle(20, 236, 50, fill=C["blue"], fill_opacity=0.04)],
                         clip_path=clip))
        # text column
        out.append(rect(28, 38, 52, 22, rx=11, fill=C["blue"]))
        out.append(text(54, 49, step, 12, "#FFFFFF", anchor="middle"))
        out.append(text(28, 86, title, 24, C["ink"], weight="bold"))
        for i, s in enumerate(lines):
            out.append(text(28, 122 + i * 22, s, 13, C["ink2"]))
        out.append(text(28, 190, "点击查看详细教程", 12, C["blue"]))
        out.append(path("M129 186 L133 190 L129 194", **stroke_style(C["blue"], 1.5)))
        out += HELP_ART[index](doc, 372, 114)
        # progress dashes
        for k in range(4):
            out.append(rect(28 + k * 14, 208, 10, 3, rx=1.5,
                            fill=C["blue"] if k == index else C["grey_lt"]))
        return out
    return fn


def _card(doc, x, y, w, h, rx=8):
    return rect(x, y, w, h, rx=rx, fill="#FFFFFF",
                filter=doc.blur_shadow(dy=3, sd=4, opacity=0.14))


def _art_check(doc, cx, cy):
    out = [_card(doc, cx - 62, cy - 52, 124, 104)]
    labels = ((C["green"], True), (C["green"], True), (C["blue"], False))
    for i, (col, ok) in enumerate(labels):
        y = cy - 30 + i * 30
        if ok:
            out.append(circle(cx - 40, y, 8, fill=col))
            out.append(check_mark(cx - 40, y, 3.6, "#FFFFFF", 1.7))
        else:
            out.append(circle(cx - 40, y, 7.25, fill="#FFFFFF", stroke=C["grey2"],
                              stroke_width=1.5))
        out.append(rect(cx - 24, y - 3.5, 70 - i * 12, 7, rx=3.5,
                        fill=C["line"] if not ok else C["blue_lt2"]))
    out.append(group([rect(0, 0, 40, 40, rx=11, fill=C["blue"])] +
                     monitor(20, 18, 22, 14, "#FFFFFF", 2),
                     transform="translate(%s %s)" % (num(cx + 34), num(cy - 70))))
    return out


def _art_choose(doc, cx, cy):
    out = []
    for i in range(3):
        y = cy - 50 + i * 36
        sel = i == 0
        out.append(rect(cx - 74, y, 148, 30, rx=6, fill="#FFFFFF",
                        stroke=C["blue"] if sel else C["line"], stroke_width=1.2,
                        filter=doc.blur_shadow(dy=2, sd=3, opacity=0.10)))
        out.append(rect(cx - 66, y + 6, 18, 18, rx=4, fill=C["blue"] if sel else C["grey_lt"]))
        out.append(circle(cx - 57, y + 15, 4, fill="none", stroke="#FFFFFF", stroke_width=1.3))
        out.append(rect(cx - 40, y + 8, 60 - i * 8, 5, rx=2.5, fill=C["ink2"] if sel else C["grey_lt"]))
        out.append(rect(cx - 40, y + 18, 40, 4, rx=2, fill=C["line"]))
        if sel:
            out.append(circle(cx + 56, y + 15, 8, fill=C["blue"]))
            out.append(check_mark(cx + 56, y + 15, 3.6, "#FFFFFF", 1.6))
            out.append(path("M%s %s H%s L%s %s Z" % (num(cx - 74), num(y + 6), num(cx - 80),
                                                      num(cx - 74), num(y + 0)),
                            fill=C["orange"]))
        else:
            out.append(circle(cx + 56, y + 15, 7.25, fill="#FFFFFF", stroke=C["grey2"],
                              stroke_width=1.3))
    out.append(group(_chip_cloud(20, 20), transform="translate(%s %s)" % (
        num(cx + 48), num(cy - 86))))
    return out


def _art_download(doc, cx, cy):
    out = [_card(doc, cx - 66, cy - 30, 132, 72)]
    cloud = doc.linear([(0, "#57A0F5"), (1, C["blue_dk"])])
    out.append(path("M%s %s H%s A17 17 0 0 0 %s %s A24 24 0 0 0 %s %s A16 16 0 0 0 %s %s Z" % (
        num(cx - 32), num(cy - 26), num(cx + 30), num(cx + 30.5), num(cy - 60),
        num(cx - 14), num(cy - 58), num(cx - 32), num(cy - 26)), fill=cloud))
    out.append(path("M%s %s V%s M%s %s L%s %s L%s %s" % (
        num(cx), num(cy - 52), num(cy - 32), num(cx - 7), num(cy - 39), num(cx), num(cy - 32),
        num(cx + 7), num(cy - 39)), **stroke_style("#FFFFFF", 3)))
    out.append(rect(cx - 50, cy + 2, 100, 8, rx=3, fill="#E5EBF2"))
    out.append(rect(cx - 48, cy + 4, 64, 4, rx=2, fill=C["blue"]))
    out.append(rect(cx - 50, cy + 18, 44, 5, rx=2.5, fill=C["line"]))
    out.append(text(cx + 50, cy + 21, "64%", 11, C["blue"], anchor="end", weight="bold"))
    return out


def _art_reboot(doc, cx, cy):
    fill = doc.linear([(0, C["green_hi"]), (1, C["green_dk"])], x1=0, y1=0, x2=1, y2=1)
    out = [circle(cx, cy, 58, fill=C["green"], fill_opacity=0.10),
           circle(cx, cy, 44, fill=fill, filter=doc.blur_shadow(dy=4, sd=5, opacity=0.2))]
    out.append(path(arc_path(cx, cy, 22, 35, 325), **stroke_style("#FFFFFF", 5)))
    out.append(line(cx, cy - 30, cx, cy - 8, **stroke_style("#FFFFFF", 5)))
    out.append(group([circle(14, 14, 14, fill="#FFFFFF",
                             filter=doc.blur_shadow(dy=2, sd=3, opacity=0.2)),
                      check_mark(14, 14, 6, C["green"], 2.4)],
                     transform="translate(%s %s)" % (num(cx + 26), num(cy + 22))))
    return out


HELP_ART = (_art_check, _art_choose, _art_download, _art_reboot)

for _i in range(4):
    picture(801 + _i, "pic%d" % (_i + 1), 456, 228)(help_slide(_i))


# ---------------------------------------------------------------------------
# software page

@picture(901, "loading_soft_txt", 154, 17)
def _loading_soft_txt(doc):
    return [text(77, 8.5, "正在加载装机必备软件…", 12, C["grey"], anchor="middle")]


@picture(902, "loading_soft_img", 65, 65)
def _loading_soft_img(doc):
    out = []
    n = 12
    for k in range(n):
        a = math.radians(k * 360.0 / n)
        x = 32.5 + 24 * math.sin(a)
        y = 32.5 - 24 * math.cos(a)
        f = (k + 1) / float(n)
        out.append(circle(x, y, 2.0 + 2.6 * f, fill=C["blue"], fill_opacity=0.12 + 0.88 * f))
    return out


@picture(76, "downloadBtn", 156, 24, 3)
def _download_btn(doc, s):
    # the word is drawn over the face by the element itself
    return button_face(doc, 52, 24, s, "primary", rx=12)


@picture(903, "default_soft_img", 48, 48)
def _default_soft_img(doc):
    fill = doc.linear([(0, "#F6F8FB"), (1, "#E9EEF4")])
    col = C["grey2"]
    return [rect(1, 1, 46, 46, rx=11, fill=fill, stroke=C["line"], stroke_width=1),
            path("M24 12.5 L34 18 V30 L24 35.5 L14 30 V18 Z", fill="#FFFFFF", stroke=col,
                 stroke_width=1.8, stroke_linejoin="round"),
            path("M14 18 L24 23.5 L34 18 M24 23.5 V35.5", **stroke_style(col, 1.8))]


# ---------------------------------------------------------------------------
# the application icon, drawn per size so that small sizes stay crisp

def icon_svg(size):
    doc = Doc(size, size)
    s = size / 256.0
    pad = {16: 0.5, 24: 1, 32: 1, 48: 2}.get(size, 8 * s)
    box = size - 2 * pad
    fill = doc.linear([(0, "#3E8CF0"), (0.6, "#2A8FE0"), (1, "#16AAB2")],
                      x1=0, y1=0, x2=1, y2=1)
    doc.add(rect(pad, pad, box, box, rx=box * 0.23, fill=fill))
    if size >= 48:
        doc.add(rect(pad, pad, box, box / 2, rx=box * 0.23,
                     fill=doc.linear([(0, "#FFFFFF", 0.18), (1, "#FFFFFF", 0)])))
    c = size / 2.0
    if size <= 24:
        if size < 24:
            doc.add(*mark_glyph(c, c + 0.2, 4.4, "#FFFFFF", 2.0, detail=False))
        else:
            doc.add(*mark_glyph(c, c, box * 0.30, "#FFFFFF", box * 0.11))
    else:
        # monitor with the brand mark on its screen
        mw, mh = box * 0.66, box * 0.46
        top = c - box * 0.30
        sw = max(1.5, box * 0.055)
        doc.add(rect(c - mw / 2, top, mw, mh, rx=box * 0.05, fill="#FFFFFF"))
        doc.add(rect(c - mw / 2 + sw, top + sw, mw - 2 * sw, mh - 2 * sw, rx=box * 0.03,
                     fill=doc.linear([(0, "#3B8BEF"), (1, "#1FA0C0")], x1=0, y1=0, x2=1, y2=1)))
        doc.add(*mark_glyph(c, top + mh / 2, mh * 0.27, "#FFFFFF", max(1.3, box * 0.045),
                            detail=size >= 48))
        doc.add(rect(c - box * 0.06, top + mh, box * 0.12, box * 0.09, fill="#FFFFFF",
                     fill_opacity=0.9))
        doc.add(rect(c - box * 0.2, top + mh + box * 0.085, box * 0.4, max(1.5, box * 0.055),
                     rx=box * 0.027, fill="#FFFFFF"))
    return doc.svg()


# ---------------------------------------------------------------------------

def main(argv):
    if len(argv) >= 2 and argv[1] == "list":
        for p in PICTURES:
            print("%d %s %d %d %d" % (p.pid, p.name, p.w, p.h, p.count))
        return 0
    if len(argv) == 3 and argv[1] == "svg":
        out = argv[2]
        os.makedirs(out, exist_ok=True)
        for p in PICTURES:
            _write(os.path.join(out, p.stem + ".svg"), p.render())
        return 0
    if len(argv) == 3 and argv[1] == "icon":
        out = argv[2]
        os.makedirs(out, exist_ok=True)
        for size in ICON_SIZES:
            _write(os.path.join(out, "icon601_%d.svg" % size), icon_svg(size))
        return 0
    sys.stderr.write(__doc__)
    return 2


def _write(path, content):
    with open(path, "wb") as f:
        f.write(content.encode("utf-8"))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
