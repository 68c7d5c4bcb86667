"""Windows and their pixels on a real X server, judged by independent programs (xwininfo, ImageMagick),
for the program-level window tests."""

import re
import subprocess
import time


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def window_tree(display=None):
    """xwininfo's tree of every window of the display. A window destroyed or changed while xwininfo
    walks the tree makes it fail with an X error (BadWindow, BadDrawable, ...); the walk is then made
    again. Any other failure (no display) is raised with xwininfo's own message."""
    command = ["xwininfo", *(["-display", display] if display else []), "-root", "-tree"]
    for _ in range(10):
        result = subprocess.run(command, capture_output=True, text=True)
        # "X Error of failed request" from Xlib's handler, "X Error: <code>: ..." from xwininfo's own.
        if result.returncode == 0 or "X Error" not in result.stderr:
            break
        time.sleep(0.05)
    if result.returncode != 0:
        raise RuntimeError(f"xwininfo failed ({result.returncode}): {result.stderr.strip()}")
    return result.stdout


def find_window(title, timeout, accept=lambda geometry: True):
    """The first top-level window with that title (a string, or a compiled pattern the whole title
    matches) whose geometry (x, y, width, height) accept takes."""
    wanted = title.pattern if isinstance(title, re.Pattern) else re.escape(title)
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        for line in window_tree().splitlines():
            match = re.match(r'\s*(0x[0-9a-f]+) "' + wanted + r'".*\s(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s', line)
            if match and accept((int(match.group(4)), int(match.group(5)), int(match.group(2)), int(match.group(3)))):
                return match.group(1)
        time.sleep(0.2)
    return None


def window_geometry(window):
    info = run("xwininfo", "-id", window)
    values = {key: int(re.search(key + r":\s+(-?\d+)", info).group(1))
              for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")}
    return (values["Absolute upper-left X"], values["Absolute upper-left Y"], values["Width"], values["Height"])


def viewable_size(name):
    """The (width, height) of the viewable top-level window titled name, or None while there is none."""
    info = subprocess.run(["xwininfo", "-name", name], capture_output=True, text=True)
    if info.returncode != 0 or "Map State: IsViewable" not in info.stdout:
        return None
    return int(re.search(r"Width: (\d+)", info.stdout).group(1)), int(re.search(r"Height: (\d+)", info.stdout).group(1))


def grab(window, path):
    run("import", "-window", window, path)


def differing_pixels(first, second):
    # compare exits with 1 when the pictures differ; the count goes to standard error.
    result = subprocess.run(["compare", "-metric", "AE", "-fuzz", "10%", first, second, "null:"],
                            capture_output=True, text=True)
    return int(float(result.stderr.split()[0]))


def mean_brightness(path):
    return float(run("convert", path, "-colorspace", "Gray", "-format", "%[fx:mean]", "info:"))


def side_crops(window):
    """ImageMagick crop geometries of the window's left and right quarters, away from the middle
    where a loading player's spinner turns."""
    _x, _y, width, height = window_geometry(window)
    return ["%dx%d+0+0" % (width // 4, height), "%dx%d+%d+0" % (width // 4, height, width - width // 4)]


def share_of_colour(path, rgb, fuzz="4%"):
    """The share of the picture's pixels within fuzz of the colour (red, green, blue, each 0 to 1)."""
    colour = "rgb(%d,%d,%d)" % tuple(round(value * 255) for value in rgb)
    return float(run("convert", path, "-fuzz", fuzz, "-fill", "white", "-opaque", colour, "-fill", "black",
                     "+opaque", "white", "-colorspace", "Gray", "-format", "%[fx:mean]", "info:"))


def mean_colour(path):
    """The picture's mean red, green and blue, each 0 to 1."""
    return tuple(float(value) for value in run("convert", path, "-format", "%[fx:mean.r] %[fx:mean.g] %[fx:mean.b]",
                                               "info:").split())


def moving_picture(window, first, second, settled, timeout=30):
    """Grabs the window twice a second apart (into first and second) until more than 200 pixels of
    its left and right quarters changed and settled(first, second, sides) holds, or the time is up.
    Returns the changed pixels and settled's answer for the last pair."""
    # The pointer away, nothing but the video moves: no controls fade in or out.
    run("xdotool", "mousemove", "0", "0")
    sides = side_crops(window)
    deadline = time.monotonic() + timeout
    while True:
        grab(window, first)
        time.sleep(1)
        grab(window, second)
        changed = sum(differing_pixels(first + "[" + side + "]", second + "[" + side + "]") for side in sides)
        looks = settled(first, second, sides)
        if (changed > 200 and looks) or time.monotonic() > deadline:
            return changed, looks


def moving_test_ball(window, first, second, timeout=30):
    """moving_picture for GStreamer's ball test pattern: the quarters mostly black. Returns (changed
    pixels, whether both grabs were dark)."""
    def dark(first, second, sides):
        return all(mean_brightness(grab_file + "[" + side + "]") < 0.2 for grab_file in (first, second)
                   for side in sides)

    return moving_picture(window, first, second, dark, timeout)
