"""The benchmark runner's judgement of rows and of benchmarks that cannot run, with small stand-in
benchmarks written here (a row, no row, a malformed row, a failing program), and its table."""

import json
import os
import stat
import subprocess
import sys
import tempfile
import unittest

RUNNER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "benchmark_rows.py")
sys.path.insert(0, os.path.dirname(RUNNER))

import benchmark_rows  # noqa: E402

ROW = {"what": "x", "ours": 2.0, "reference": 4, "unit": "B/s", "ratio": 0.5, "goal": ">= 0.8x", "met": False}


def line(**changes):
    return json.dumps({**ROW, **changes})


class ParseRows(unittest.TestCase):
    def test_rows_with_numbers_nulls_and_blank_lines(self):
        rows = benchmark_rows.parse_rows(line() + "\n\n" + line(reference=None, ratio=None, met=None) + "\n")
        self.assertEqual(len(rows), 2)
        self.assertIsNone(rows[1]["reference"])

    def test_malformed_rows_are_refused(self):
        cases = {
            "no row": "",
            "not JSON": "ours: 3\n",
            "a field missing": json.dumps({k: v for k, v in ROW.items() if k != "goal"}),
            "a field too many": line(extra=1),
            "a string for a number": line(ours="3"),
            "a bool for a number": line(ours=True),
            "a number for met": line(met=1),
            "not finite": line(ours=float("inf")),
            "a list": json.dumps([ROW]),
        }
        for name, text in cases.items():
            with self.subTest(name), self.assertRaises(ValueError):
                benchmark_rows.parse_rows(text)


class Programs(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.addCleanup(self.directory.cleanup)

    def program(self, name, body):
        path = os.path.join(self.directory.name, name)
        with open(path, "w") as file:
            file.write("#!/bin/sh\n" + body + "\n")
        os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
        return path

    def smoke(self, body):
        return subprocess.run([sys.executable, RUNNER, "--smoke", "--", self.program("b", body)],
                              capture_output=True, text=True)

    def test_smoke_passes_a_row_and_hands_the_benchmark_smoke(self):
        result = self.smoke("[ \"$1\" = --smoke ] || exit 3; echo '%s'; echo noise >&2" % line())
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(json.loads(result.stdout), ROW)

    def test_smoke_fails_without_a_row_on_a_stray_line_or_a_failed_run(self):
        for body in ("echo rows go to stderr >&2", "echo '%s'; echo stray" % line(), "echo '%s'; exit 1" % line()):
            with self.subTest(body):
                self.assertNotEqual(self.smoke(body).returncode, 0)

    def test_table_runs_the_named_benchmarks_with_their_environment(self):
        manifest = os.path.join(self.directory.name, "benchmarks.txt")
        with open(manifest, "w") as file:
            one = "echo '%s' | sed \"s/WHAT/$WHAT/\"" % line(what="WHAT")
            for name, body in (("one", one), ("two", "exit 1")):
                file.write(json.dumps({"name": name, "command": [self.program(name, body)],
                                       "environment": ["WHAT=from the manifest"]}) + "\n")
        result = subprocess.run([sys.executable, RUNNER, "--manifest", manifest, "one"], capture_output=True,
                                text=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("| from the manifest | 2 B/s | 4 B/s | 0.5x | >= 0.8x | no |", result.stdout)
        result = subprocess.run([sys.executable, RUNNER, "--manifest", manifest], capture_output=True, text=True)
        self.assertEqual(result.returncode, 1)
        self.assertIn("failed: two", result.stderr)
        result = subprocess.run([sys.executable, RUNNER, "--manifest", manifest, "three"], capture_output=True,
                                text=True)
        self.assertEqual(result.returncode, 2)


if __name__ == "__main__":
    unittest.main()
