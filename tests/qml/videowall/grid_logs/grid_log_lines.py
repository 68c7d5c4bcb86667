"""The console lines of the grid and its base, read from the view runner's output while a test opens
and closes the camera-bar preview cell, switches its player to export mode, expands a grid cell
to full screen and back, and cancels a cell move by the window's activation; and the line of a
dialog the shared helper could not make. Usage: grid_log_lines.py RUNNER VIEWS_DIRECTORY"""

import subprocess
import sys

# (test file, test case, function, the lines in order). The mode is the log call's second argument.
EXPECTED = [
    ("tst_video_wall_grid_base.qml", "VideoWallGridBase", "test_expandExternalCell",
     ["set state to external", "expand cell", "expanded -> true"]),
    ("tst_video_wall_grid_base.qml", "VideoWallGridBase", "test_closeOtherKindIsIgnored",
     ["set state to external", "expand cell", "expanded -> true", "expanded -> false"]),
    ("tst_video_wall_grid_base.qml", "VideoWallGridBase", "test_camBarPlayerReactions",
     ["set state to external", "expand cell", "expanded -> true", "set cell mode to  export",
      "set cell mode to  default", "expanded -> false"]),
    ("tst_video_wall_grid.qml", "VideoWallGrid", "test_fullscreenFlag",
     ["ps vis changed to expanded", "expand cell", "expanded -> true", "ps vis changed to fullscreen",
      "ps vis changed to expanded", "expand cell", "expanded -> false", "ps vis changed to windowed"]),
    ("tst_grid_drag_drop.qml", "GridDragDrop", "test_aMoveMirrorsDraggingAndActivationCancelsIt", ["CANCEL DRAG"]),
    # The helper that makes the clear-cell, delete-layout and notification dialogs.
    ("tst_dialogs.qml", "Dialogs", "test_aFailedCreationIsLogged", ["Error while creating dialog"]),
]


def console_lines(runner, test_file, case, function):
    result = subprocess.run([runner, "-input", test_file, case + "::" + function],
                            capture_output=True, text=True, timeout=120)
    output = result.stdout + result.stderr
    if result.returncode != 0:
        sys.exit(f"{function}: the runner failed\n{output}")
    marker = " qml: "
    return [line.split(marker, 1)[1] for line in output.splitlines()
            if line.startswith(("QDEBUG", "QCRITICAL")) and marker in line]


def main():
    runner, views = sys.argv[1], sys.argv[2]
    for file_name, case, function, expected in EXPECTED:
        lines = console_lines(runner, f"{views}/{file_name}", case, function)
        if lines != expected:
            sys.exit(f"{function}: expected {expected}, got {lines}")
        print(f"{function}: {lines}")


if __name__ == "__main__":
    main()
