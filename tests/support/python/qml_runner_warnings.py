"""Runs a Qt Quick Test runner and fails when it prints a warning whose text names a document under
the given address prefix, even if every test passed: a script error in a binding or a handler only
warns, and the test that set it off may pass on the state the error left behind.

Usage: qml_runner_warnings.py PREFIX RUNNER [runner arguments]"""

import subprocess
import sys


def main():
    prefix, command = sys.argv[1], sys.argv[2:]
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                            errors="replace")
    sys.stdout.write(result.stdout)
    warnings = [line for line in result.stdout.splitlines() if line.startswith("QWARN") and prefix in line]
    if warnings:
        print(f"\n{len(warnings)} warning(s) from {prefix}:", *warnings, sep="\n")
        sys.exit(1)
    sys.exit(result.returncode)


if __name__ == "__main__":
    main()
