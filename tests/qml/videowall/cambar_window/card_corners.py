"""Runs the channel card in a real window (tst_card_corners.qml), grabs the window from the X server
with ImageMagick's import once the card says it is ready, and judges the preview's corners there: the
top corners carry the corner mask's colour, the middle of the top edge and the centre stay the
preview's red. Usage: card_corners.py RUNNER TEST_DIRECTORY (under an X server)."""

import os
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "videowall"))

from window_grabs import run  # noqa: E402


def pixel(path, x, y):
    text = run("convert", path, "-format", "%%[fx:int(255*p{%d,%d}.r)] %%[fx:int(255*p{%d,%d}.g)] "
               "%%[fx:int(255*p{%d,%d}.b)]" % (x, y, x, y, x, y), "info:")
    return tuple(int(value) for value in text.split())


def near(actual, expected, slack=6):
    return all(abs(a - e) <= slack for a, e in zip(actual, expected))


def judge(line, grab):
    """The failures seen in the window grabbed into grab, for the ready line's geometry and colour."""
    fields = line.split("CARD_CORNERS_READY", 1)[1].split()
    x, y, width, height = (int(value) for value in fields[:4])
    colour = fields[4].lstrip("#")
    mask = tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4))
    window = run("xdotool", "search", "--sync", "--name", "^Card corners$").split()[0]
    run("import", "-window", window, grab)
    red = (255, 0, 0)
    checks = [((x, y), mask, "top-left corner"), ((x + width - 1, y), mask, "top-right corner"),
              ((x + width // 2, y), red, "middle of the top edge"),
              ((x + width // 2, y + height // 2), red, "centre")]
    return ["%s at %s is %s, not %s" % (what, place, pixel(grab, *place), expected)
            for place, expected, what in checks if not near(pixel(grab, *place), expected)]


def main():
    runner, directory = sys.argv[1], sys.argv[2]
    test = subprocess.Popen([runner, "-input", directory], stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True, bufsize=1)
    output, failures = [], None
    done = threading.Event()
    with tempfile.TemporaryDirectory() as grabs:
        for line in test.stdout:
            output.append(line)
            if failures is None and "CARD_CORNERS_READY" in line:
                failures = judge(line, os.path.join(grabs, "card.png"))
                # The test ends on "g"; a key sent before the focus settles can be lost, so it is
                # pressed again each second until the test ends.
                threading.Thread(target=press_until_done, args=(test, done), daemon=True).start()
        code = test.wait(timeout=60)
        done.set()
    text = "".join(output)
    if code != 0 or failures is None:
        sys.exit("the window test failed (exit %s)\n%s" % (code, text))
    if failures:
        sys.exit("\n".join(failures) + "\n" + text)
    print(text)


def press_until_done(test, done):
    for _ in range(30):
        if test.poll() is not None or done.wait(1.0):
            return
        subprocess.run(["xdotool", "search", "--name", "^Card corners$", "windowfocus", "--sync", "key", "g"],
                       timeout=30)


if __name__ == "__main__":
    main()
