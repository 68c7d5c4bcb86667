"""The screen's side of the latency benchmark: reads strips of the screen's pixels from the X server
itself (XGetImage of the root window, as the start-up benchmark reads a window's), over and over, and
tells each change of a strip: what the screen of $DISPLAY shows a person, whoever drew it.

    screen_stamps.py X,Y,WIDTH...     the strip K (from 0): WIDTH pixels of the screen's row Y from X

For each strip that differs from the grab before, prints {"stream": K, "at": CLOCK_MONOTONIC
nanoseconds just before the grab that saw it, "row": the strip's green values, in hex} on standard
output: the stamps are black and white, whose green is their luma. The grab before bounds how long the
picture was there before its "at": standard error tells the grabs' pace when standard input closes."""

import ctypes
import json
import os
import statistics
import sys
import threading
import time

Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFFFFFFFFFF


class XImage(ctypes.Structure):
    """The leading fields of Xlib's XImage."""
    _fields_ = [(name, ctypes.c_int) for name in ("width", "height", "xoffset", "format")] + [
        ("data", ctypes.c_void_p)] + [(name, ctypes.c_int) for name in (
            "byte_order", "bitmap_unit", "bitmap_bit_order", "bitmap_pad", "depth", "bytes_per_line",
            "bits_per_pixel")]


def log(text):
    print("screen_stamps: " + text, file=sys.stderr, flush=True)


class Screen:
    """The X server's screen, read a strip at a time."""

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.POINTER(XImage)
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                       ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XFree.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.connection = self.x11.XOpenDisplay(os.environ["DISPLAY"].encode())
        if not self.connection:
            raise RuntimeError("cannot open the display " + os.environ["DISPLAY"])
        self.root = self.x11.XDefaultRootWindow(self.connection)

    def strip(self, x, y, width):
        """The strip's green values; None when the X server gave no image."""
        image = self.x11.XGetImage(self.connection, self.root, x, y, width, 1, ALL_PLANES, Z_PIXMAP)
        if not image:
            return None
        try:
            if image.contents.bits_per_pixel != 32 or image.contents.byte_order != 0:
                raise RuntimeError("the screen's pixels are not 32-bit little-endian")
            return ctypes.string_at(image.contents.data, 4 * width)[1::4]
        finally:
            self.x11.XFree(image.contents.data)
            self.x11.XFree(image)

    def close(self):
        self.x11.XCloseDisplay(self.connection)


def main():
    strips = [tuple(int(value) for value in strip.split(",")) for strip in sys.argv[1:]]
    screen = Screen()
    closed = threading.Event()

    def wait_for_stdin():
        sys.stdin.read()
        closed.set()

    threading.Thread(target=wait_for_stdin, daemon=True).start()
    shown = [screen.strip(*strip) for strip in strips]
    passes = []
    while not closed.is_set():
        started = time.monotonic_ns()
        for stream, strip in enumerate(strips):
            at = time.monotonic_ns()
            pixels = screen.strip(*strip)
            if pixels is not None and pixels != shown[stream]:
                shown[stream] = pixels
                sys.stdout.write(json.dumps({"stream": stream, "at": at, "row": pixels.hex()}) + "\n")
                sys.stdout.flush()
        passes.append(time.monotonic_ns() - started)
        # A grab takes microseconds: a millisecond between them leaves the machine's cores to the
        # streams, at a millisecond more of error.
        time.sleep(0.001)
    screen.close()
    if passes:
        log("%d grabs of %d strips, each taking %.2f ms (median), %.2f ms (95th percentile), a millisecond apart" % (
            len(passes), len(strips), statistics.median(passes) / 1e6,
            statistics.quantiles(passes, n=20)[-1] / 1e6 if len(passes) > 1 else passes[0] / 1e6))


if __name__ == "__main__":
    main()
