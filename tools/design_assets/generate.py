#!/usr/bin/env python3
"""Generates the design system's assets and the program's pictures, and the CMake lists naming them.

Run inside the build root (tools/in-root python3 tools/design_assets/generate.py); the outputs are
committed. Inputs: Debian's Roboto fonts (fonts-roboto-unhinted), fontTools and PySide6.

Outputs:
  qml/Lumora/Fonts/             the OrvoRoboto family (Roboto, renamed and reduced to the scripts the
                                program shows) and the title-bar glyph font
  qml/Lumora/graphics/          monochrome icons, multicolour icons and illustrations
  qml/Lumora/shared_images/     pictures that tokens name under /resources/images/Lumora/
  qml/Lumora/assets.cmake       the lists of the above
  source/videowall/images/      device pictures, the application icon and images.cmake
"""

import io
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import fonts  # noqa: E402
import icons  # noqa: E402
import pictures  # noqa: E402

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
LUMORA = os.path.join(REPO, "qml", "Lumora")
PROGRAM_IMAGES = os.path.join(REPO, "source", "videowall", "images")

ICON_SIZES = [
    ('Archive', 'M'),
    ('Autofocus', 'M'),
    ('Back', 'M'),
    ('BatteryError', 'SM'),
    ('BellSound', 'SM'),
    ('Burger', 'SM'),
    ('Calendar', 'SM'),
    ('Check', 'SM'),
    ('Checkbox', 'SM'),
    ('CheckboxResetFilled', 'S'),
    ('CheckCircleFilled', 'M'),
    ('ChevronDown', 'SM'),
    ('ChevronDownLeft', 'M'),
    ('ChevronDownRight', 'M'),
    ('ChevronLeft', 'SM'),
    ('ChevronRight', 'SM'),
    ('ChevronUp', 'SM'),
    ('ChevronUpLeft', 'M'),
    ('ChevronUpRight', 'M'),
    ('Circle', 'SM'),
    ('CloseDoor', 'SM'),
    ('Cloud', 'SM'),
    ('Copy', 'M'),
    ('Cross', 'SM'),
    ('CrossCircleFilled', 'M'),
    ('Dislike', 'SM'),
    ('Download', 'SM'),
    ('Filter', 'SM'),
    ('FilterActive', 'SM'),
    ('Focus', 'M'),
    ('FocusFilled', 'M'),
    ('FullScreen', 'SM'),
    ('Geoposition', 'M'),
    ('Hub', 'SM'),
    ('Info', 'SM'),
    ('InputCross', 'M'),
    ('IRIS', 'M'),
    ('IRISout', 'M'),
    ('LayoutSettings', 'S'),
    ('Like', 'SM'),
    ('LimitExceeded', 'M'),
    ('Leakage', 'SM'),
    ('LockFilled', 'SM'),
    ('Mic', 'SM'),
    ('MicOffFilled', 'M'),
    ('MicFilled', 'M'),
    ('Minus', 'M'),
    ('MoreActions', 'SM'),
    ('MotionVideo', 'SM'),
    ('Next', 'SM'),
    ('Object', 'M'),
    ('ObjectDetection', 'SM'),
    ('ObjectDetectiondisabled', 'SM'),
    ('OffFullScreen', 'SM'),
    ('PTZ', 'SM'),
    ('Question', 'M'),
    ('Pause', 'SM'),
    ('Pet', 'SM'),
    ('PhoneDownFilled', 'M'),
    ('PhoneFilled', 'M'),
    ('Photo', 'SM'),
    ('Picker', 'S'),
    ('PlaybackSpeed', 'SM'),
    ('Plus', 'SM'),
    ('Prev', 'SM'),
    ('ReportProblem', 'SM'),
    ('Restore', 'M'),
    ('ScenarioVideo', 'SM'),
    ('Search', 'M'),
    ('ServiceSettings', 'M'),
    ('Settings', 'SM'),
    ('SidebarRight', 'S'),
    ('SlideshowSingle', 'M'),
    ('Start', 'SM'),
    ('Square', 'SM'),
    ('SortDown', 'S'),
    ('SortUp', 'S'),
    ('Space', 'SM'),
    ('Stat', 'SM'),
    ('Stop', 'SM'),
    ('SwitchFilled', 'SM'),
    ('SwitchOffFilled', 'SM'),
    ('SwitchOn', 'M'),
    ('Tap', 'SM'),
    ('TimelineCursor', 'M'),
    ('UnlockFilled', 'SM'),
    ('Update', 'M'),
    ('Uptime', 'SM'),
    ('User', 'SM'),
    ('Vehicle', 'SM'),
    ('Video', 'SM'),
    ('VideoA', 'S'),
    ('VideoEvents', 'S'),
    ('VideoOff', 'SM'),
    ('ViewOff', 'M'),
    ('Volume', 'SM'),
    ('VolumeFilled', 'M'),
    ('VolumeOff', 'SM'),
    ('Slideshow', 'S'),
    ('Warning', 'SM'),
    ('WarningFilled', 'M'),
    ('Zoom', 'M'),
    ('ZoomFilled', 'M'),
    ('ZoomOut', 'M'),
    ('leftArrow', 'S'),
    ('rightArrow', 'S'),
    ('Rooms', 'S'),
    ('VideoLayout1', 'M'),
    ('VideoLayout2', 'M'),
    ('VideoLayout3', 'M'),
    ('VideoLayout4', 'M'),
    ('VideoLayout5', 'M'),
    ('VideoLayout6', 'M'),
    ('VideoLayout7', 'M'),
    ('VideoLayout8', 'M'),
    ('VideoLayout9', 'M'),
]

# Files that keep another canvas or colour than the rule (white on 16 x 16 or 24 x 24).
ICON_COLOURS = {
    "BellSound-S": "#000000", "ChevronLeft-S": "#303030", "MoreActions-M": "#DBDBDB",
    "MoreActions-S": "#DBDBDB", "MotionVideo-S": "#000000", "Pet-S": "#303030",
    "PlaybackSpeed-M": "#303030", "Restore-M": "#303030", "Rooms-S": "#DBDBDB",
    "ScenarioVideo-S": "#000000", "User-S": "#000000", "Vehicle-S": "#000000",
    "VideoA-S": "#000000", "VideoOff-S": "#000000",
}


def svg(width, height, view_box, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="{view_box}">{body}</svg>\n')


def ink(body, colour):
    return body.replace(icons.INK, colour)


def scaled(body, factor, dy=0):
    return f'<g transform="translate(0 {dy}) scale({factor:g})">{body}</g>'


def icon_file(name, size):
    """The SVG text of one monochrome icon file."""
    key = f"{name}-{size}"
    colour = ICON_COLOURS.get(key, "#FFFFFF")
    body = icons.DRAWINGS[name]
    if key == "Cross-M":
        return svg(24, 24, "0 0 20 20", ink(scaled(body, 20 / 24), colour))
    if key == "LimitExceeded-M":
        return svg(24, 25, "0 0 24 25", ink(body.replace('cy="12"', 'cy="12.5"'), colour))
    if key == "Minus-M":
        return svg(24, 24, "0 0 24 24", '<circle cx="12" cy="12" r="10" fill="#FFFFFF"/>'
                   '<rect x="6.5" y="11" width="11" height="2" rx="1" fill="#000000"/>')
    if key == "Stat-S":
        return svg(12, 12, "0 0 12 12", ink(scaled(body, 0.5), colour))
    if key == "VideoOff-S":
        return svg(16, 14, "0 0 16 14", ink(scaled(body, 2 / 3, -1), colour))
    if key == "TimelineCursor-M":
        return svg(5, 60, "0 0 5 60",
                   '<rect width="5" height="60" fill="#000000" opacity="0.5" fill-opacity="0.7"/>'
                   '<path d="M0 0 H5 V6 L2.5 7.6 L0 6 Z" fill="#FFFFFF"/>'
                   '<rect x="2" y="7" width="1" height="53" fill="#FFFFFF"/>')
    if key in ("leftArrow-S", "rightArrow-S"):
        points = "4,0 0,4 4,8" if name == "leftArrow" else "0,0 4,4 0,8"
        return svg(4, 8, "0 0 4 8", f'<polygon points="{points}" fill="#5E5E5E"/>')
    if size == "S":
        return svg(16, 16, "0 0 16 16", ink(scaled(body, 2 / 3), colour))
    return svg(24, 24, "0 0 24 24", ink(body, colour))


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode) as out:
        out.write(data)


def generate_icons():
    files = []
    for name, sizes in ICON_SIZES:
        if name.startswith("VideoLayout"):
            number = int(name[len("VideoLayout"):])
            file_name = f"VideoLayout-{number}.svg"
            write(os.path.join(LUMORA, "graphics", "icons", file_name),
                  svg(24, 24, "0 0 24 24", ink(icons.VIDEO_LAYOUTS[number], "#FFFFFF")))
            files.append(f"graphics/icons/{file_name}")
            continue
        for size in sizes:
            file_name = f"{name}-{size}.svg"
            write(os.path.join(LUMORA, "graphics", "icons", file_name), icon_file(name, size))
            files.append(f"graphics/icons/{file_name}")
    for file_name, (canvas, body) in pictures.MULTICOLOR_ICONS.items():
        write(os.path.join(LUMORA, "graphics", "multicolor_icons", file_name),
              svg(canvas, canvas, f"0 0 {canvas} {canvas}", body))
        files.append(f"graphics/multicolor_icons/{file_name}")
    for name, (width, height, body) in pictures.ILLUSTRATIONS.items():
        file_name = f"{name}-Illustration-XL.svg"
        write(os.path.join(LUMORA, "graphics", "illustrations", file_name),
              svg(width, height, f"0 0 {width} {height}", ink(body, "#FFFFFF")))
        files.append(f"graphics/illustrations/{file_name}")
    shared = []
    for file_name, body in icons.SHARED.items():
        write(os.path.join(LUMORA, "shared_images", file_name),
              svg(24, 24, "0 0 24 24", ink(body, "#FFFFFF")))
        shared.append(f"shared_images/{file_name}")
    return files, shared


def ico(images):
    """An ICO file: the 256-pixel image stored as PNG, the others as 32-bit bitmaps."""
    entries, blobs = [], []
    for size, png, bgra in images:
        if size == 256:
            blob = png
        else:
            header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
            rows = [bgra[y * size * 4:(y + 1) * size * 4] for y in range(size)]
            mask_row = ((size + 31) // 32) * 4
            blob = header + b"".join(reversed(rows)) + b"\0" * (mask_row * size)
        entries.append((size, blob))
        blobs.append(blob)
    out = io.BytesIO()
    out.write(struct.pack("<HHH", 0, 1, len(entries)))
    offset = 6 + 16 * len(entries)
    for size, blob in entries:
        dim = 0 if size == 256 else size
        out.write(struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(blob), offset))
        offset += len(blob)
    for blob in blobs:
        out.write(blob)
    return out.getvalue()


def generate_program_images():
    device_files = []
    for file_name, png in pictures.device_pictures():
        write(os.path.join(PROGRAM_IMAGES, "device_images", file_name), png)
        device_files.append(f"device_images/{file_name}")
    write(os.path.join(PROGRAM_IMAGES, "desktop.ico"), ico(pictures.application_icon()))
    lines = ["# Generated by tools/design_assets/generate.py.",
             "# videowall_add_images(<target>): the program's device pictures (/device_images/) and its",
             "# icon (/desktop.ico) as resources of <target>.",
             "function(videowall_add_images target)",
             "  set(dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR})",
             "  qt_add_resources(${target} videowall_device_images PREFIX /device_images",
             "    BASE ${dir}/device_images FILES"]
    lines += [f"    ${{dir}}/{f}" for f in device_files]
    lines[-1] += ")"
    lines += ["  qt_add_resources(${target} videowall_application_icon PREFIX / BASE ${dir}",
              "    FILES ${dir}/desktop.ico)", "endfunction()", ""]
    write(os.path.join(PROGRAM_IMAGES, "images.cmake"), "\n".join(lines))


def main():
    font_files = fonts.generate(os.path.join(LUMORA, "Fonts"))
    graphics, shared = generate_icons()
    lines = ["# Generated by tools/design_assets/generate.py.", "set(LUMORA_ASSETS"]
    lines += [f'  "{f}"' for f in font_files + graphics]
    lines += [")", "set(LUMORA_SHARED_IMAGES"]
    lines += [f'  "{f}"' for f in shared]
    lines += [")", ""]
    write(os.path.join(LUMORA, "assets.cmake"), "\n".join(lines))
    generate_program_images()


if __name__ == "__main__":
    main()
