"""Ctrl+Comma pressed with xdotool in a real window holding the main screen opens the layout
settings. A warning from a document of the program's module (a script error in a binding or a
handler) fails the test too. Usage: wall_window_keys.py RUNNER TEST_DIRECTORY (under an X server)."""

import subprocess
import sys
import threading

MODULE = "qrc:/qt/qml/videowall/"


def press_until_done(test, done):
    # xdotool releases Control before the comma, as a hasty hand does: the comma's release then
    # carries no modifier. A key sent before the server's focus settles can be lost, so it is
    # pressed again each second until the test has seen it.
    subprocess.run(["xdotool", "search", "--sync", "--name", "^Wall keys$", "windowfocus", "--sync"],
                   check=True, timeout=30)
    for _ in range(15):
        if test.poll() is not None or done.wait(1.0):
            return
        subprocess.run(["xdotool", "key", "ctrl+comma"], check=True, timeout=30)


def main():
    runner, directory = sys.argv[1], sys.argv[2]
    # Line-buffered, so that the ready line arrives while the test waits for the key.
    test = subprocess.Popen([runner, "-input", directory], stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True, bufsize=1)
    output = []
    done = threading.Event()
    presser = None
    for line in test.stdout:
        output.append(line)
        if presser is None and "WALL_WINDOW_READY" in line:
            presser = threading.Thread(target=press_until_done, args=(test, done))
            presser.start()
        if "Totals:" in line:
            done.set()
    code = test.wait(timeout=60)
    done.set()
    if presser:
        presser.join()
    text = "".join(output)
    if code != 0 or presser is None:
        sys.exit(f"the window test failed (exit {code})\n{text}")
    warnings = [line for line in output if line.startswith("QWARN") and MODULE in line]
    if warnings:
        sys.exit(f"{len(warnings)} warning(s) from {MODULE}:\n" + "".join(warnings) + "\n" + text)
    print(text)


if __name__ == "__main__":
    main()
