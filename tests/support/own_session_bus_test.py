"""Two sessions that the AT-SPI tests' session command makes at once, on the same display number,
each get an accessibility bus of their own: neither takes the other's socket.

Usage: own_session_bus_test.py SESSION_COMMAND... (the command that runs its arguments in a session)"""

import os
import subprocess
import sys
import tempfile
import unittest

SESSION = sys.argv[1:]
del sys.argv[1:]

# Inside the session: the accessibility bus's address, then wait until told to end.
CLIENT = """
import subprocess, sys
address = subprocess.run(["gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path",
                          "/org/a11y/bus", "--method", "org.a11y.Bus.GetAddress"],
                         capture_output=True, text=True, check=True).stdout
print(address.split("'")[1], flush=True)
sys.stdin.readline()
"""


def socket_path(address):
    for part in address.split(":", 1)[1].split(","):
        key, _, value = part.partition("=")
        if key == "path":
            return value
    raise AssertionError(f"no socket path in {address}")


class OwnAccessibilityBus(unittest.TestCase):
    def test_two_sessions_on_one_display_keep_their_own_bus(self):
        with tempfile.TemporaryDirectory() as home:
            # One display number for both, as a display freed by one test and taken by the next.
            env = dict(os.environ, DISPLAY=":97", HOME=home)
            env.pop("XDG_RUNTIME_DIR", None)
            sessions = [subprocess.Popen([*SESSION, sys.executable, "-c", CLIENT], stdin=subprocess.PIPE,
                                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env)
                        for _ in range(2)]
            try:
                paths = [socket_path(session.stdout.readline().strip()) for session in sessions]
                self.assertNotEqual(paths[0], paths[1])
                self.assertTrue(all(os.path.exists(path) for path in paths), paths)
            finally:
                for session in sessions:
                    session.communicate("\n", timeout=60)
            self.assertEqual([session.returncode for session in sessions], [0, 0])


if __name__ == "__main__":
    unittest.main(verbosity=2)
