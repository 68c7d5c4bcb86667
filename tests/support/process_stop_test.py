"""A test's child process is stopped as it is asked: sent SIGTERM or left to end by itself, and killed only
where it has not ended within its time; each time the process's exit code comes back."""

import signal
import subprocess
import sys
import unittest

from process_stop import stop_process

# A child that says "ready" once it has set itself up, then ends at the end of its input.
CHILD = """
import signal, sys
if sys.argv[1] == "ignores-sigterm":
    signal.signal(signal.SIGTERM, signal.SIG_IGN)
print("ready", flush=True)
if sys.argv[2] == "reads-input":
    sys.stdin.read()
    sys.exit(3)
signal.pause()
"""

# How long a child that ends by itself or on SIGTERM may take: far more than it needs.
ENDS_SECONDS = 60
# How long a child that will not end is given before it is killed.
KILLED_AFTER_SECONDS = 0.5

# (name, child's handling of SIGTERM, whether it ends at the end of its input, terminate, its input closed,
# the bound given, the exit code expected)
CASES = [
    ("ends on SIGTERM", "default", "waits", True, False, ENDS_SECONDS, -signal.SIGTERM),
    ("ignores SIGTERM: killed", "ignores-sigterm", "waits", True, False, KILLED_AFTER_SECONDS, -signal.SIGKILL),
    ("ends by itself", "default", "reads-input", False, True, ENDS_SECONDS, 3),
    ("never ends by itself: killed", "default", "reads-input", False, False, KILLED_AFTER_SECONDS, -signal.SIGKILL),
]


class StopProcess(unittest.TestCase):
    def test_each_way_of_ending(self):
        for name, on_sigterm, ends, terminate, close_input, bound, code in CASES:
            with self.subTest(name):
                child = subprocess.Popen([sys.executable, "-c", CHILD, on_sigterm, ends], stdin=subprocess.PIPE,
                                         stdout=subprocess.PIPE, text=True)
                try:
                    self.assertEqual(child.stdout.readline(), "ready\n")
                    if close_input:
                        child.stdin.close()
                    self.assertEqual(stop_process(child, bound, terminate=terminate), code)
                finally:
                    if child.poll() is None:
                        child.kill()
                        child.wait()
                    child.stdout.close()
                    if not child.stdin.closed:
                        child.stdin.close()

    def test_a_process_that_has_ended_gives_its_exit_code(self):
        child = subprocess.Popen([sys.executable, "-c", "raise SystemExit(5)"])
        child.wait()
        self.assertEqual(stop_process(child, KILLED_AFTER_SECONDS), 5)


if __name__ == "__main__":
    unittest.main()
