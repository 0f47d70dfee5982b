"""Writes an SVG contact sheet of the rendered pictures for review.

    contact_sheet.py PNGDIR OUT.svg [ICON.png ...]

Every picture is shown at its real size over a grey checkerboard (so that
white and translucent parts stay visible), with its id, name, size and
number of sub-images.  Strips get thin marks at the sub-image borders.
Only the standard library is used; the PNG files are embedded as data.
"""

import base64
import os
import struct
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from pictures import PICTURES  # noqa: E402
from svgkit import FONT, esc  # noqa: E402

SHEET_W = 1360
MARGIN = 24
GAP_X = 28
GAP_Y = 22
LABEL_H = 30

# pictures drawn over the blue headers are shown over the header colour
ON_HEADER = {21, 22, 2200, 24, 25, 26, 27, 28, 1001}


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise ValueError("not a PNG")
    return struct.unpack(">II", data[16:24])


class Preview:
    """Places rendered pictures the way the windows draw them."""

    def __init__(self, png_dir):
        self.dir = png_dir
        self.cache = {}

    def _get(self, pid):
        if pid not in self.cache:
            with open(os.path.join(self.dir, "%d.png" % pid), "rb") as f:
                data = f.read()
            w, h = png_size(data)
            self.cache[pid] = (base64.b64encode(data).decode("ascii"), w, h)
        return self.cache[pid]

    def count(self, pid):
        for p in PICTURES:
            if p.pid == pid:
                return p.count
        return 1

    def size(self, pid):
        b, w, h = self._get(pid)
        return w // self.count(pid), h

    def piece(self, pid, dx, dy, dw, dh, sx, sy, sw, sh):
        b, w, h = self._get(pid)
        if dw <= 0 or dh <= 0 or sw <= 0 or sh <= 0:
            return ""
        return ('<svg x="%s" y="%s" width="%s" height="%s" viewBox="%s %s %s %s" '
                'preserveAspectRatio="none"><image width="%d" height="%d" '
                'href="data:image/png;base64,%s"/></svg>'
                % (dx, dy, dw, dh, sx, sy, sw, sh, w, h, b))

    def img(self, pid, x, y, sub=0, width=None):
        """Sub-image skins draw at natural size; others stretch in width."""
        b, w, h = self._get(pid)
        n = self.count(pid)
        sw = w // n
        dw = width if (width and n == 1) else sw
        return self.piece(pid, x, y, dw, h, sub * sw, 0, sw, h)

    def three(self, pid, x, y, width, m):
        """Left and right margins kept, middle stretched."""
        b, w, h = self._get(pid)
        return (self.piece(pid, x, y, m, h, 0, 0, m, h)
                + self.piece(pid, x + m, y, width - 2 * m, h, m, 0, w - 2 * m, h)
                + self.piece(pid, x + width - m, y, m, h, w - m, 0, m, h))

    def nine(self, pid, x, y, W, H, m):
        b, w, h = self._get(pid)
        out = []
        xs = ((0, m, 0, m), (m, W - 2 * m, m, w - 2 * m), (W - m, m, w - m, m))
        ys = ((0, m, 0, m), (m, H - 2 * m, m, h - 2 * m), (H - m, m, h - m, m))
        for dx, dw, sx, sw in xs:
            for dy, dh, sy, sh in ys:
                out.append(self.piece(pid, x + dx, y + dy, dw, dh, sx, sy, sw, sh))
        return "".join(out)


def _t(x, y, s, size=12, color="#1F2A37", anchor="start", weight=None):
    wt = ' font-weight="%s"' % weight if weight else ""
    return ('<text x="%s" y="%s" font-family="%s" font-size="%d" fill="%s" '
            'text-anchor="%s"%s>%s</text>' % (x, y + size * 0.36, FONT, size, color,
                                             anchor, wt, esc(s)))


def _caption(w, h, s):
    return _t(0, h + 14, s, 12, "#6B7585")


def preview_start(pv):
    W, H, S = 650, 450, 28
    out = [pv.nine(400, 0, 0, W + 2 * S, H + 2 * S, 30)]
    ox = oy = S
    out.append(pv.img(401, ox, oy))
    out.append(pv.img(2200, ox + 532, oy + 8))
    out.append(pv.img(22, ox + 594, oy + 8))
    out.append(pv.img(21, ox + 618, oy + 8, sub=1))
    out.append(pv.img(41, ox + 201, oy + 300))
    out.append(_t(ox + 325, oy + 424, "Version: 2.0.7", 12, "#FFFFFF", "middle"))
    body = "".join(out)
    return W + 2 * S, H + 2 * S + 20, body + _caption(W, H + 2 * S, "start page")


def preview_install(pv):
    W, H, S = 650, 450, 28
    out = [pv.nine(400, 0, 0, W + 2 * S, H + 2 * S, 30)]
    ox = oy = S
    out.append('<rect x="%d" y="%d" width="650" height="450" fill="#FFFFFF"/>' % (ox, oy))
    out.append(pv.img(23, ox, oy))
    for i, pid in enumerate((24, 25, 26, 27)):
        tx = ox + 125 + i * 100
        if i == 0:
            out.append(pv.img(28, tx, oy + 40))
        if i == 1:
            out.append(pv.img(1001, tx, oy + 40))
        out.append(pv.img(pid, tx, oy + 40))
    out.append(pv.img(2200, ox + 532, oy + 8))
    out.append(pv.img(22, ox + 594, oy + 8))
    out.append(pv.img(21, ox + 618, oy + 8))
    by = oy + 120
    out.append(pv.img(29, ox + 124, by + 34))
    cy = by + 75
    rows = ((46, "软件初始化中......", 36), (None, "基础硬件条件......", 36),
            (None, "系统软件环境......", 37), (None, "服务连接状态......", 44))
    for i, (icon, label, mark) in enumerate(rows):
        y = cy + 12 + i * 28
        out.append(pv.img(icon or 47, ox + 60 if icon else ox + 65, y + (0 if icon else 5)))
        out.append(_t(ox + 86, y + 9, label, 12, "#4B5563"))
        out.append(pv.img(mark, ox + 250, y))
    out.append(pv.img(49, ox + 330, cy + 10))
    out.append(pv.img(38, ox + 330, cy + 44, width=280))
    out.append(_t(ox + 368, cy + 62, "Win10 64位 专业版", 15, "#1F64C8"))
    out.append(pv.img(45, ox + 530, cy + 49))
    out.append(pv.img(500, ox + 330, cy + 96))
    out.append(_t(ox + 352, cy + 104, "检测到磁盘为GPT格式，暂不支持", 12, "#E5484D"))
    fy = oy + 390
    out.append('<rect x="%d" y="%d" width="650" height="60" fill="#F4F6F9"/>' % (ox, fy))
    out.append('<rect x="%d" y="%d" width="650" height="1" fill="#E1E6ED"/>' % (ox, fy))
    x = ox + 20
    for label, pid, value in (("当前系统: ", 48, "Win7 64位"), ("迅雷加速: ", 47, "未开启"),
                              ("云服务器: ", 48, "已连接")):
        out.append(_t(x, fy + 20, label, 12, "#8A94A6"))
        out.append(pv.img(pid, x + 62, fy + 16))
        out.append(_t(x + 74, fy + 20, value, 12, "#4B5563"))
        x += 150
    out.append(_t(ox + 20, fy + 42, "软件版本: ", 12, "#8A94A6"))
    out.append(pv.img(48, ox + 82, fy + 38))
    out.append(_t(ox + 94, fy + 42, "v2.0.7", 12, "#4B5563"))
    out.append('<rect x="%d" y="%d" width="120" height="36" fill="#2B7CE9"/>' % (ox + 510, fy + 12))
    out.append(_t(ox + 570, fy + 30, "下一步", 15, "#FFFFFF", "middle"))
    return W + 2 * S, H + 2 * S + 20, "".join(out) + _caption(W, H + 2 * S, "install tab")


def preview_msgbox(pv):
    W, H, S = 300, 160, 28
    out = [pv.nine(400, 0, 0, W + 2 * S, H + 2 * S, 30)]
    ox = oy = S
    out.append('<rect x="%d" y="%d" width="300" height="160" fill="#FFFFFF"/>' % (ox, oy))
    out.append(pv.img(90, ox, oy))
    out.append(pv.img(21, ox + 272, oy + 3))
    by = oy + 30
    out.append(pv.img(91, ox + 35, by + 35))
    out.append(_t(ox + 85, by + 39, "确定要退出程序吗？", 12))
    out.append(pv.img(92, ox + 172, by + 92, sub=1))
    out.append(pv.img(93, ox + 228, by + 92))
    return W + 2 * S, H + 2 * S + 20, "".join(out) + _caption(W, H + 2 * S, "message box")


def preview_download(pv):
    W, H = 650, 190
    out = ['<rect width="650" height="190" fill="#FFFFFF" stroke="#E1E6ED"/>']
    out.append(_t(60, 24, "正在下载：", 12, "#8A94A6"))
    out.append(_t(124, 24, "Win10 64位 专业版", 12))
    out.append(pv.three(72, 60, 50, 530, 3))
    out.append(pv.three(71, 62, 52, int((530 - 4) * 0.64), 5))
    out.append(_t(60, 84, "下载进度：64 %     文件大小：4.5 GB     下载速度：3.20 MB/s", 12, "#4B5563"))
    out.append(pv.img(74, 400, 130))
    out.append(_t(420, 138, "重新选择", 12, "#6DA867"))
    out.append(pv.img(73, 490, 130))
    out.append(_t(510, 138, "暂停下载", 12, "#6DA867"))
    return W, H + 20, "".join(out) + _caption(W, H, "download step")


def preview_reboot(pv):
    W, H = 650, 190
    out = ['<rect width="650" height="190" fill="#FFFFFF" stroke="#E1E6ED"/>']
    out.append(pv.img(53, 293, 0))
    out.append(pv.img(58, 157, 90))
    out.append(pv.img(59, 262, 132))
    out.append(pv.img(57, 340, 132))
    return W, H + 20, "".join(out) + _caption(W, H, "reboot step")


def preview_backup(pv):
    W, H = 650, 330
    out = ['<rect width="650" height="330" fill="#FFFFFF" stroke="#E1E6ED"/>']
    for k, (pic, chk, unchk, browse, col, label, btn) in enumerate((
            (81, 101, 102, 83, "#3DAE5E", "备份", "立刻备份"),
            (82, 103, 104, 84, "#2B7CE9", "还原", "立刻还原"))):
        y0 = 20 + k * 135
        out.append(pv.img(pic, 90, y0 + 30))
        for i, name in enumerate(("收藏夹", "桌面文件", "我的文档")):
            x = 190 + i * 110
            out.append(pv.img(chk if i < 2 else unchk, x, y0 + 22))
            out.append(_t(x + 22, y0 + 31, label + name, 12, col if i < 2 else "#8A94A6"))
        out.append(_t(190, y0 + 66, "请选择%s存放路径：" % label, 12, "#4B5563"))
        out.append('<rect x="190" y="%d" width="230" height="24" fill="#F4F6F9"/>' % (y0 + 80))
        out.append(_t(198, y0 + 92, "D:\\Brenvox\\DocBackup", 12, "#4B5563"))
        out.append(pv.img(browse, 424, y0 + 80, sub=1 if k == 0 else 0))
        out.append('<rect x="470" y="%d" width="90" height="28" fill="%s"/>' % (y0 + 78, col))
        out.append(_t(515, y0 + 92, btn, 12, "#FFFFFF", "middle"))
    out.append('<rect x="70" y="150" width="510" height="1" fill="#76BF3A"/>')
    return W, H + 20, "".join(out) + _caption(W, H, "backup page")


def preview_soft(pv):
    W, H = 650, 150
    out = ['<rect width="650" height="150" fill="#FFFFFF" stroke="#E1E6ED"/>']
    for i in range(5):
        cx = 10 + i * 126
        out.append(pv.img(903, cx + 41, 10))
        out.append(_t(cx + 63, 75, "程序 %d" % (i + 1), 12, "#1F2A37", "middle"))
        if i == 1:
            out.append(pv.img(76, cx + 39, 90, sub=1))
            out.append(_t(cx + 65, 102, "下载", 12, "#FFFFFF", "middle"))
    return W, H + 20, "".join(out) + _caption(W, H, "software grid (hovered cell)")


def preview_list(pv):
    W, H = 600, 140
    out = ['<rect width="600" height="140" fill="#FFFFFF" stroke="#E1E6ED"/>']
    for r in range(2):
        ry = 6 + r * 63
        out.append(pv.three(54, 1 + 10, ry + 1, 549, 4))
        out.append(pv.img(51, 10 + 23, ry + 16))
        out.append(_t(10 + 70, ry + 18, "Win10 64位 专业版", 16, "#000000"))
        out.append(_t(10 + 70, ry + 40, "纯净安装，适合大多数电脑", 12, "#ABB3BD"))
        out.append(_t(10 + 290, ry + 18, "大小: 4.50 GB", 12, "#ABB3BD"))
        out.append(_t(10 + 390, ry + 18, "更新: 2024-05-01", 12, "#ABB3BD"))
        out.append(pv.img(55 if r == 0 else 56, 10 + 549 + 15 - 49, ry + 15))
        if r == 0:
            out.append(pv.img(43, 10, ry))
    return W, H + 20, "".join(out) + _caption(W, H, "system list rows")


def preview_help(pv):
    W, H = 650, 330
    out = ['<rect width="650" height="330" fill="#FFFFFF" stroke="#E1E6ED"/>']
    out.append(pv.img(801, 87, 45))
    for i in range(4):
        out.append(pv.img(702 if i == 0 else 703 + 2 * (i - 1), 506 + 31 * i, 290))
    return W, H + 20, "".join(out) + _caption(W, H, "help page")


PREVIEWS = (preview_start, preview_install, preview_msgbox, preview_download,
            preview_reboot, preview_backup, preview_soft, preview_list, preview_help)


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    png_dir, out = argv[1], argv[2]
    icons = argv[3:]
    items = []
    for p in sorted(PICTURES, key=lambda p: p.pid):
        with open(os.path.join(png_dir, "%d.png" % p.pid), "rb") as f:
            data = f.read()
        w, h = png_size(data)
        label = "%d  %s" % (p.pid, p.name)
        info = "%d×%d" % (w, h) + ("  ·  %d × %d px" % (p.count, w // p.count)
                                  if p.count > 1 else "")
        items.append((label, info, data, w, h, p.count, p.pid in ON_HEADER))
    for path in icons:
        with open(path, "rb") as f:
            data = f.read()
        w, h = png_size(data)
        items.append(("icon 601", "%d×%d" % (w, h), data, w, h, 1, False))

    # shelf packing, largest pictures first within the natural id order
    rows = []
    row, row_w = [], 0
    for it in items:
        cw = max(it[3], 120)
        if row and row_w + cw > SHEET_W - 2 * MARGIN:
            rows.append(row)
            row, row_w = [], 0
        row.append(it)
        row_w += cw + GAP_X
    if row:
        rows.append(row)

    parts = []
    y = MARGIN + 40
    for row in rows:
        x = MARGIN
        rh = max(it[4] for it in row)
        for label, info, data, w, h, count, dark in row:
            cw = max(w, 120)
            parts.append('<rect x="%d" y="%d" width="%d" height="%d" fill="%s"/>'
                         % (x, y, w, h, "#2A86E4" if dark else "url(#chk)"))
            parts.append('<image x="%d" y="%d" width="%d" height="%d" '
                         'href="data:image/png;base64,%s"/>'
                         % (x, y, w, h, base64.b64encode(data).decode("ascii")))
            if count > 1:
                sw = w // count
                for k in range(1, count):
                    parts.append('<rect x="%d" y="%d" width="1" height="4" fill="#E5484D"/>'
                                 % (x + k * sw, y + h + 1))
            parts.append('<text x="%d" y="%d" font-family="%s" font-size="12" '
                         'fill="#1F2A37" font-weight="bold">%s</text>'
                         % (x, y + h + 16, FONT, esc(label)))
            parts.append('<text x="%d" y="%d" font-family="%s" font-size="11" '
                         'fill="#6B7585">%s</text>' % (x, y + h + 29, FONT, esc(info)))
            x += cw + GAP_X
        y += rh + LABEL_H + GAP_Y
    y += 10
    parts.append('<text x="%d" y="%d" font-family="%s" font-size="20" font-weight="bold" '
                 'fill="#1F2A37">Previews</text>' % (MARGIN, y + 18, FONT))
    y += 40
    pv = Preview(png_dir)
    x = MARGIN
    row_h = 0
    for fn in PREVIEWS:
        w, h, body = fn(pv)
        if x + w > SHEET_W - MARGIN:
            x = MARGIN
            y += row_h + GAP_Y
            row_h = 0
        parts.append('<g transform="translate(%d %d)">%s</g>' % (x, y, body))
        x += w + GAP_X
        row_h = max(row_h, h)
    y += row_h
    height = y + MARGIN

    svg = ['<?xml version="1.0" encoding="UTF-8"?>\n',
           '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">' % (SHEET_W, height),
           '<defs><pattern id="chk" width="16" height="16" patternUnits="userSpaceOnUse">'
           '<rect width="16" height="16" fill="#C3C9D1"/>'
           '<rect width="8" height="8" fill="#B3BAC4"/>'
           '<rect x="8" y="8" width="8" height="8" fill="#B3BAC4"/></pattern></defs>',
           '<rect width="100%" height="100%" fill="#F7F8FA"/>',
           '<text x="%d" y="%d" font-family="%s" font-size="20" font-weight="bold" '
           'fill="#1F2A37">Brenvox pictures (%d)</text>' % (MARGIN, MARGIN + 18, FONT,
                                                          len(PICTURES))]
    svg += parts
    svg.append("</svg>\n")
    with open(out, "w", encoding="utf-8") as f:
        f.write("".join(svg))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
