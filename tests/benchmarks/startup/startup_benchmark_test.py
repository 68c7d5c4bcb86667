"""The start-up benchmark against a program whose log it cannot read under the run's key: it fails,
and says so, instead of printing its figures without the stages of the first live picture.

Usage: startup_benchmark_test.py PROGRAM DEMO_SCRIPT"""

import os
import stat
import subprocess
import sys
import tempfile
import unittest

from cryptography.hazmat.primitives import serialization
from cryptography.hazmat.primitives.asymmetric import rsa

BENCHMARK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "startup_benchmark.py")
PROGRAM, DEMO = sys.argv[1], sys.argv[2]


def other_key():
    key = rsa.generate_private_key(public_exponent=65537, key_size=2048)
    return key.public_key().public_bytes(serialization.Encoding.PEM,
                                         serialization.PublicFormat.SubjectPublicKeyInfo).decode()


class UnreadableLog(unittest.TestCase):
    def test_a_log_not_under_the_runs_key_fails_the_run_with_its_reason(self):
        cases = {
            # The program then writes its log under its built-in key, in a file of another name.
            "no key given to the program": ("env -u VIDEOWALL_LOGS_PUBKEY", "wrote no log under the run's key"),
            "another key given to the program": ("env VIDEOWALL_LOGS_PUBKEY=\"$OTHER_KEY\"",
                                                 "does not read under the run's key"),
        }
        for name, (change, reason) in cases.items():
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                # The program as the benchmark starts it, with its environment changed.
                wrapper = os.path.join(folder, "program")
                with open(wrapper, "w") as script:
                    script.write('#!/bin/sh\nexec %s "%s" "$@"\n' % (change, PROGRAM))
                os.chmod(wrapper, os.stat(wrapper).st_mode | stat.S_IXUSR)
                result = subprocess.run([sys.executable, BENCHMARK, wrapper, DEMO, "--smoke"], capture_output=True,
                                        text=True, timeout=240, env={**os.environ, "OTHER_KEY": other_key()})
                self.assertNotEqual(result.returncode, 0, result.stdout)
                self.assertIn(reason, result.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
