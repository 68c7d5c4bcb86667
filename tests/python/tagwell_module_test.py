"""desktop_cpp_modules.tagwell: the logger name set from Python is the one every library logs under."""
import sys

sys.path[:0] = sys.argv[1:]
module_paths = sys.argv[1:]
del sys.argv[1:]

import os
import subprocess
import unittest

import desktop_cpp_modules.tagwell as tagwell

PROGRAM = """
import sys
sys.path[:0] = {paths!r}
from desktop_cpp_modules.tagwell import setLoggerName
from desktop_cpp_modules.cellarix import Cellarix
{body}
"""


def logged_lines(body):
    """Runs body in a new interpreter and returns the store constructors' log lines."""
    result = subprocess.run([sys.executable, "-c", PROGRAM.format(paths=module_paths, body=body)],
                            capture_output=True, text=True, timeout=60, env=dict(os.environ))
    if result.returncode != 0:
        raise AssertionError(result.stderr)
    return [line for line in result.stderr.splitlines() if line.startswith("[") and "Cellarix::Cellarix()" in line]


class LoggerNameTest(unittest.TestCase):
    def test_module(self):
        self.assertEqual(tagwell.__name__, "desktop_cpp_modules.tagwell")
        self.assertTrue(hasattr(tagwell, "QIntList"))
        self.assertIsNone(tagwell.setLoggerName("python-test"))

    def test_name_reaches_the_libraries(self):
        lines = logged_lines("setLoggerName('first')\nCellarix()\nsetLoggerName('second')\nCellarix()")
        self.assertEqual(lines, ["[info] first: Cellarix::Cellarix(): Called",
                                 "[info] second: Cellarix::Cellarix(): Called"])

    def test_empty_name(self):
        self.assertEqual(logged_lines("setLoggerName('')\nCellarix()"), ["[info] : Cellarix::Cellarix(): Called"])

    def test_wrong_argument_keeps_the_name(self):
        body = """
setLoggerName('kept')
for wrong in ((42,), (), ('a', 'b')):
    try:
        setLoggerName(*wrong)
    except TypeError as error:
        print(error, file=sys.stderr)
    else:
        raise SystemExit('no TypeError for %r' % (wrong,))
Cellarix()
"""
        self.assertEqual(logged_lines(body), ["[info] kept: Cellarix::Cellarix(): Called"])
        with self.assertRaisesRegex(TypeError, "desktop_cpp_modules.tagwell.setLoggerName"):
            tagwell.setLoggerName(42)
        with self.assertRaises(TypeError):
            tagwell.setLoggerName(loggerName="x")


if __name__ == "__main__":
    unittest.main()
