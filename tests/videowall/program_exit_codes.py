"""The program's exit codes for the ways a start can end without the desktop application."""

import subprocess
import sys
import unittest

PROGRAM = sys.argv.pop(1)


def run(*args, timeout=30):
    return subprocess.run([PROGRAM, *args], capture_output=True, text=True, timeout=timeout)


class ExitCodes(unittest.TestCase):
    def test_table(self):
        cases = [
            # (arguments, exit code, text expected on stderr)
            (["--url", "alarm://anything"], 0, ""),
            (["--url"], 1, "Missing value after '--url'"),
            (["--nosuchoption"], 1, "Unknown option 'nosuchoption'"),
            # No window appears, so the program ends by itself shortly after start.
            ([], 0, ""),
            # A log directory that cannot be made (below a regular file): the log goes to the console.
            (["--logsDir", PROGRAM + "/logs"], 0, "Logs directory does not exist and can not be created"),
        ]
        for args, code, stderr in cases:
            with self.subTest(args=args):
                result = run(*args)
                self.assertEqual(result.returncode, code, result.stderr)
                self.assertIn(stderr, result.stderr)


if __name__ == "__main__":
    unittest.main()
