"""What the X display shows, read straight from the X server (libX11's
XGetImage through ctypes): the pixels a person sees, after the window
system has put every window's picture on the screen, fast enough to watch
a rectangle change within a frame.

    with XScreen(":5") as screen:
        pixels = screen.grab(x, y, width, height)   # Picture, 0xRRGGBB each
        raw = screen.grab_raw(x, y, width, height)  # bytes, to compare fast
        screen.move(x, y); screen.click()           # the real pointer (XTest)

A Picture is rows of 0xRRGGBB integers, comparable with the program's own
rendering read from a BMP file (read_bmp).
"""

import ctypes
import ctypes.util
import struct

Z_PIXMAP = 2
ALL_PLANES = ctypes.c_ulong(0xFFFFFFFF)


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


class Picture:
    """width x height pixels, row after row, each 0xRRGGBB."""

    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels

    def at(self, x, y):
        return self.pixels[y * self.width + x]

    def crop(self, x, y, width, height):
        rows = [self.pixels[(y + row) * self.width + x:(y + row) * self.width + x + width] for row in range(height)]
        return Picture(width, height, [pixel for row in rows for pixel in row])

    def differing(self, other):
        """How many pixels differ from the other picture of the same size."""
        if (self.width, self.height) != (other.width, other.height):
            raise ValueError("pictures of %dx%d and %dx%d" % (self.width, self.height, other.width, other.height))
        return sum(1 for a, b in zip(self.pixels, other.pixels) if a != b)

    def write_ppm(self, path):
        """For a person to look at after a failure (convert makes a PNG)."""
        with open(path, "wb") as out:
            out.write(b"P6\n%d %d\n255\n" % (self.width, self.height))
            out.write(bytes(b for p in self.pixels for b in ((p >> 16) & 255, (p >> 8) & 255, p & 255)))


class XScreen:
    def __init__(self, display):
        self.lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.lib.XOpenDisplay.restype = ctypes.c_void_p
        self.lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.lib.XDefaultRootWindow.restype = ctypes.c_ulong
        self.lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.lib.XGetImage.restype = ctypes.POINTER(_XImage)
        self.lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                       ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.lib.XFree.argtypes = [ctypes.c_void_p]
        self.lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtest = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
        self.xtest.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                    ctypes.c_ulong]
        self.xtest.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.lib.XFlush.argtypes = [ctypes.c_void_p]
        self.lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.display = self.lib.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError("cannot open the X display %s" % display)
        self.root = self.lib.XDefaultRootWindow(self.display)

    def close(self):
        if self.display:
            self.lib.XCloseDisplay(self.display)
            self.display = None

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def move(self, x, y):
        """The real pointer to a point of the screen (XTest, as xdotool does)."""
        self.xtest.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.lib.XSync(self.display, 0)

    def click(self):
        """A press and release of the left button where the pointer is; the
        server has them when this returns."""
        self.xtest.XTestFakeButtonEvent(self.display, 1, 1, 0)
        self.xtest.XTestFakeButtonEvent(self.display, 1, 0, 0)
        self.lib.XSync(self.display, 0)

    def grab_raw(self, x, y, width, height):
        """The rectangle's bytes as the server sends them (to compare, fast)."""
        image = self.lib.XGetImage(self.display, self.root, x, y, width, height, ALL_PLANES, Z_PIXMAP)
        if not image:
            raise RuntimeError("XGetImage of %dx%d+%d+%d failed" % (width, height, x, y))
        try:
            return ctypes.string_at(image.contents.data, image.contents.bytes_per_line * height)
        finally:
            self.lib.XFree(image.contents.data)
            self.lib.XFree(image)

    def grab(self, x, y, width, height):
        image = self.lib.XGetImage(self.display, self.root, x, y, width, height, ALL_PLANES, Z_PIXMAP)
        if not image:
            raise RuntimeError("XGetImage of %dx%d+%d+%d failed" % (width, height, x, y))
        try:
            info = image.contents
            if info.bits_per_pixel != 32:
                raise RuntimeError("a screen of %d bits per pixel" % info.bits_per_pixel)
            stride = info.bytes_per_line
            raw = ctypes.string_at(info.data, stride * height)
            pixels = []
            for row in range(height):
                line = struct.unpack_from("<%dI" % width, raw, row * stride)
                pixels.extend(value & 0xFFFFFF for value in line)
            return Picture(width, height, pixels)
        finally:
            self.lib.XFree(image.contents.data)
            self.lib.XFree(image)


def read_bmp(path):
    """A 32-bit BMP file (as the agent's window shots are written) as a Picture."""
    with open(path, "rb") as handle:
        data = handle.read()
    if data[:2] != b"BM":
        raise ValueError("%s is no BMP file" % path)
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bits = struct.unpack_from("<H", data, 28)[0]
    if bits != 32:
        raise ValueError("%s has %d bits per pixel" % (path, bits))
    top_down = height < 0
    height = abs(height)
    pixels = []
    for row in range(height):
        source = row if top_down else height - 1 - row
        line = struct.unpack_from("<%dI" % width, data, offset + source * width * 4)
        pixels.extend(value & 0xFFFFFF for value in line)
    return Picture(width, height, pixels)
