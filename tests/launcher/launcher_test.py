"""Starts the launcher (OrvoKordel) beside a fake Watchdog program and checks how Watchdog is started:
its path, its one argument, its folder, what it inherits, and that the launcher waits for it. A
missing or unusable Watchdog makes the launcher fail with a non-zero exit code.

    launcher_test.py <path of the built OrvoKordel>
"""
import json
import os
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
import unittest

LAUNCHER = None

# Reports how it was started, then waits for the test's go-ahead and exits with a chosen status.
FAKE_WATCHDOG = """#!/usr/bin/python3
import json, os, sys, time
inherited = int(os.environ["INHERITED_FD"])
try:
    os.fstat(inherited)
    fd_open = True
except OSError:
    fd_open = False
report = {"argv": sys.argv, "cwd": os.getcwd(), "ppid": os.getppid(),
          "mark": os.environ.get("LAUNCHER_TEST_MARK"), "fd_open": fd_open}
with open(os.environ["REPORT_FILE"] + ".tmp", "w") as out:
    json.dump(report, out)
os.rename(os.environ["REPORT_FILE"] + ".tmp", os.environ["REPORT_FILE"])
while not os.path.exists(os.environ["RELEASE_FILE"]):
    time.sleep(0.02)
sys.exit(3)
"""


def wait_for(path, process, timeout=20):
    deadline = time.monotonic() + timeout
    while not os.path.exists(path):
        if process.poll() is not None:
            raise AssertionError(f"launcher ended with {process.returncode} before Watchdog reported")
        if time.monotonic() > deadline:
            raise AssertionError("Watchdog did not report")
        time.sleep(0.02)


class Launcher(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="launcher_test_")
        self.folder = os.path.realpath(os.path.join(self.work, "app"))
        self.elsewhere = os.path.join(self.work, "elsewhere")
        os.makedirs(self.folder)
        os.makedirs(self.elsewhere)
        self.launcher = os.path.join(self.folder, "OrvoKordel")
        shutil.copy2(LAUNCHER, self.launcher)
        self.watchdog = os.path.join(self.folder, "Watchdog")
        with open(self.watchdog, "w") as out:
            out.write(FAKE_WATCHDOG)
        os.chmod(self.watchdog, 0o755)
        self.report = os.path.join(self.work, "report.json")
        self.release = os.path.join(self.work, "release")
        self.inherited_read, self.inherited_write = os.pipe()

    def tearDown(self):
        os.close(self.inherited_read)
        os.close(self.inherited_write)
        shutil.rmtree(self.work)

    def start(self, args, cwd, executable=None, path=None, preexec_fn=None):
        environment = dict(os.environ, REPORT_FILE=self.report, RELEASE_FILE=self.release,
                           LAUNCHER_TEST_MARK="kept", INHERITED_FD=str(self.inherited_write))
        if path is not None:
            environment["PATH"] = path
        return subprocess.Popen(args, cwd=cwd, executable=executable, env=environment,
                                pass_fds=(self.inherited_write,), preexec_fn=preexec_fn)

    def run_and_report(self, process):
        """Waits for Watchdog's report, checks the launcher waits for Watchdog, lets Watchdog end."""
        try:
            wait_for(self.report, process)
            with open(self.report) as report_file:
                report = json.load(report_file)
            time.sleep(0.1)
            self.assertIsNone(process.poll(), "the launcher must wait while Watchdog runs")
            open(self.release, "w").close()
            self.assertEqual(process.wait(timeout=20), 0)
            return report
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()

    def check_started(self, report, process):
        self.assertEqual(report["argv"], [self.watchdog, f"--launcher-pid={process.pid}"])
        self.assertEqual(os.path.realpath(report["cwd"]), self.folder)
        self.assertEqual(report["ppid"], process.pid)
        self.assertEqual(report["mark"], "kept")
        self.assertTrue(report["fd_open"])

    def test_started_by_absolute_path(self):
        process = self.start([self.launcher], cwd=self.elsewhere)
        self.check_started(self.run_and_report(process), process)

    def test_started_from_its_own_folder(self):
        process = self.start(["./OrvoKordel"], cwd=self.folder)
        self.check_started(self.run_and_report(process), process)

    def test_started_by_bare_name_through_the_search_path(self):
        process = self.start(["OrvoKordel"], cwd=self.elsewhere, path=self.folder + os.pathsep + os.environ["PATH"])
        self.check_started(self.run_and_report(process), process)

    def test_started_through_a_symbolic_link_elsewhere(self):
        link = os.path.join(self.elsewhere, "OrvoKordel")
        os.symlink(self.launcher, link)
        process = self.start([link], cwd=self.elsewhere)
        self.check_started(self.run_and_report(process), process)

    def test_a_misleading_argument_zero_is_not_followed(self):
        decoy = os.path.join(self.elsewhere, "Watchdog")
        with open(decoy, "w") as out:
            out.write("#!/bin/sh\nexit 9\n")
        os.chmod(decoy, 0o755)
        process = self.start([os.path.join(self.elsewhere, "OrvoKordel")], cwd=self.work, executable=self.launcher)
        self.check_started(self.run_and_report(process), process)

    def test_started_with_sigchld_ignored(self):
        # An ignored SIGCHLD survives exec; the launcher still waits for Watchdog and reports success.
        ignore = lambda: signal.signal(signal.SIGCHLD, signal.SIG_IGN)
        process = self.start([self.launcher], cwd=self.elsewhere, preexec_fn=ignore)
        self.check_started(self.run_and_report(process), process)

    def test_missing_watchdog_fails(self):
        os.remove(self.watchdog)
        process = self.start([self.launcher], cwd=self.elsewhere)
        self.assertEqual(process.wait(timeout=20), 127)
        self.assertFalse(os.path.exists(self.report))

    def test_watchdog_that_cannot_run_fails(self):
        os.chmod(self.watchdog, stat.S_IRUSR | stat.S_IWUSR)
        process = self.start([self.launcher], cwd=self.elsewhere)
        self.assertEqual(process.wait(timeout=20), 126)
        self.assertFalse(os.path.exists(self.report))


if __name__ == "__main__":
    LAUNCHER = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
