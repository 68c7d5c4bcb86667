"""window_tree against a stand-in xwininfo that fails the way the real one does when a window goes
away during its walk: the walk is made again; a failure of another kind is raised at once."""

import os
import pathlib
import stat
import tempfile
import unittest

import window_grabs

TREE = 'xwininfo: Window id: 0x1ec (the root window) (has no name)\n  1 child:\n'

# What xwininfo writes when a window is destroyed between listing it and querying it: its own X error
# handler's lines (seen under load), and Xlib's default handler's.
VANISHED_WINDOW_ERRORS = {
    "xwininfo's handler": "X Error: 9: Bad Drawable\n  Request Major code: 14\n"
                          "  ResourceID in failed request: 0x20000d\n  Serial number of failed request: 14\n"
                          "X Error: 3: Bad Window\n  Request Major code: 15\n"
                          "xwininfo: error: Can't query window tree.\n",
    "Xlib's handler": "X Error of failed request:  BadWindow (invalid Window parameter)\n"
                      "  Major opcode of failed request:  15 (X_QueryTree)\n",
}


class WindowTree(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.calls = pathlib.Path(self.directory.name, "calls")
        self.path = os.environ["PATH"]
        os.environ["PATH"] = self.directory.name + os.pathsep + self.path

    def tearDown(self):
        os.environ["PATH"] = self.path
        self.directory.cleanup()

    def stand_in(self, failures, stderr):
        """An xwininfo that fails `failures` times with `stderr`, then prints the tree."""
        pathlib.Path(self.directory.name, "stderr").write_text(stderr)
        script = pathlib.Path(self.directory.name, "xwininfo")
        script.write_text(f"""#!/bin/sh
echo call >> '{self.calls}'
if [ "$(wc -l < '{self.calls}')" -le {failures} ]; then
  cat '{self.directory.name}/stderr' >&2
  exit 1
fi
printf '%s' '{TREE}'
""")
        script.chmod(script.stat().st_mode | stat.S_IXUSR)

    def test_a_window_gone_during_the_walk_makes_it_walk_again(self):
        for handler, stderr in VANISHED_WINDOW_ERRORS.items():
            with self.subTest(handler):
                self.calls.unlink(missing_ok=True)
                self.stand_in(2, stderr)
                self.assertEqual(window_grabs.window_tree(), TREE)
                self.assertEqual(len(self.calls.read_text().splitlines()), 3)

    def test_another_failure_is_raised_at_once(self):
        self.stand_in(100, "xwininfo: error: unable to open display ':99'\n")
        with self.assertRaisesRegex(RuntimeError, "unable to open display"):
            window_grabs.window_tree()
        self.assertEqual(len(self.calls.read_text().splitlines()), 1)


if __name__ == "__main__":
    unittest.main()
