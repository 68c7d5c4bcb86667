"""Runs the picture grabs under the current X display and checks their pixels with ImageMagick."""

import os
import subprocess
import sys
import tempfile


def magick(*args: str) -> str:
    return subprocess.run(["convert", *args], check=True, capture_output=True, text=True).stdout.strip()


def extremes(path: str, geometry: str) -> tuple[float, float]:
    text = magick(path, "-alpha", "off", "-crop", geometry, "+repage", "-format", "%[fx:minima] %[fx:maxima]",
                  "info:")
    low, high = text.split()
    return float(low), float(high)


def pixel(path: str, x: int, y: int) -> tuple[int, int, int]:
    text = magick(path, "-format", f"%[fx:int(255*p{{{x},{y}}}.r)] %[fx:int(255*p{{{x},{y}}}.g)] "
                  f"%[fx:int(255*p{{{x},{y}}}.b)]", "info:")
    red, green, blue = (int(value) for value in text.split())
    return red, green, blue


def near(actual: tuple[int, int, int], expected: tuple[int, int, int], slack: int = 6) -> bool:
    return all(abs(a - e) <= slack for a, e in zip(actual, expected))


def main() -> int:
    runner = sys.argv[1]
    tests = sys.argv[2]
    failures = []

    def check(condition: bool, what: str) -> None:
        if not condition:
            failures.append(what)

    with tempfile.TemporaryDirectory() as grabs:
        environment = dict(os.environ, MOSAIQ_GRAB_DIR=grabs)
        run = subprocess.run([runner, "-input", tests], env=environment)
        if run.returncode != 0:
            print("the grabbing test failed", file=sys.stderr)
            return 1
        path = lambda name: os.path.join(grabs, name)

        # 16:9 in 1600 x 1000 with tolerance 5 is fitted: 1600 x 900 with 50 px bars.
        letterboxed = path("letterboxed.png")
        check(magick(letterboxed, "-format", "%wx%h", "info:") == "1600x1000", "letterboxed grab size")
        check(extremes(letterboxed, "1600x50+0+0")[1] < 0.02, "top 50 rows black")
        check(extremes(letterboxed, "1600x50+0+950")[1] < 0.02, "bottom 50 rows black")
        check(extremes(letterboxed, "1400x700+100+150")[0] > 0.98, "middle white")
        # Boxes at (0, 0) and (1, 1) of the picture, not of the view: their 2 px red borders start
        # at the picture's corners.
        check(near(pixel(letterboxed, 0, 50), (255, 0, 0)), f"top-left figure corner {pixel(letterboxed, 0, 50)}")
        check(near(pixel(letterboxed, 1599, 949), (255, 0, 0)),
              f"bottom-right figure corner {pixel(letterboxed, 1599, 949)}")
        check(near(pixel(letterboxed, 0, 48), (0, 0, 0)), "above the picture stays black")
        check(near(pixel(letterboxed, 1599, 951), (0, 0, 0)), "below the picture stays black")
        check(near(pixel(letterboxed, 80, 80), (255, 255, 255)), "inside the top-left box")

        # 16:9 in 1600 x 880 is within 5 percent: stretched edge to edge.
        filled = path("filled.png")
        check(extremes(filled, "1600x880+0+0")[0] > 0.98, "filled grab white edge to edge")

        # Zoomed about the top-left corner: the preview's zone lies at the preview's top-left.
        zoomed = path("zoomed.png")
        preview_x, preview_y = 1600 - 8 - 150, 8
        check(near(pixel(zoomed, preview_x + 1, preview_y + 20), (0x0F, 0xBF, 0x96)),
              f"zone border {pixel(zoomed, preview_x + 1, preview_y + 20)}")
        check(near(pixel(zoomed, preview_x + 100, preview_y + 70), (255, 255, 255)),
              "the miniature outside the zone")

        # Black at 0.7 alpha, at opacity 0.4, over white: 255 x (1 - 0.28) = 183.6.
        offline = path("offline_edge.png")
        for x, y in ((10, 10), (390, 290), (10, 290)):
            check(near(pixel(offline, x, y), (183, 183, 183), 3), f"darkened white {pixel(offline, x, y)}")

    for failure in failures:
        print(f"FAIL: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
