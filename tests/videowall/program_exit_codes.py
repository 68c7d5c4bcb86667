"""The program's exit codes and its start-up and exit as seen from outside, without the desktop application."""

import os
import signal
import subprocess
import sys
import tempfile
import unittest

PROGRAM = sys.argv.pop(1)

from program_process import Program  # noqa: E402
from waiting import START_SECONDS, wait_until  # noqa: E402

# Where a running instance receives links; each test has its own, so that parallel runs never meet.
SOCKET = "videowall-url.socket"


def environment(runtime_dir, env):
    result = dict(os.environ)
    # Without a cache folder unless a case gives one.
    result.pop("VIDEOWALL_CACHE_PATH", None)
    result["XDG_RUNTIME_DIR"] = runtime_dir
    result.update(env or {})
    return result


# A sanitizer build starting beside the suite's other long tests may take most of a minute.
def run(*args, env=None, runtime_dir=None, timeout=90):
    with tempfile.TemporaryDirectory() as private:
        return subprocess.run([PROGRAM, *args], capture_output=True, text=True, timeout=timeout,
                              env=environment(runtime_dir or private, env))


def running_instance(runtime_dir):
    """The program running in the background once it listens for links (its services are set up)."""
    program = Program(PROGRAM, environment(runtime_dir, None), separate_errors=True)
    socket = os.path.join(runtime_dir, SOCKET)
    wait_until(lambda: os.path.exists(socket) or program.process.poll() is not None, START_SECONDS)
    if not os.path.exists(socket):
        raise AssertionError("the program never listened for links")
    return program


class ExitCodes(unittest.TestCase):
    def test_table(self):
        cases = [
            # (arguments, exit code, text expected in the output)
            # No running instance to take the link.
            (["--url", "alarm://anything"], 3, "no running instance takes links"),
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
                self.assertIn(stderr, result.stdout + result.stderr)

    def test_a_run_without_a_window_starts_and_exits_cleanly(self):
        result = run()
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        log = result.stdout
        for line in ["App started ", "Accept Qt's quit event", "App exited with code 0"]:
            self.assertIn(line, log)
        self.assertLess(log.index("App started "), log.index("App exited with code 0"))

    # A running instance without a window ends by itself 2 s after start. On a loaded machine that may
    # come before what a test does to it; such a run says nothing, and the test runs again.
    ATTEMPTS = 3

    def test_a_url_start_hands_the_link_to_the_running_instance(self):
        for _ in range(self.ATTEMPTS):
            with tempfile.TemporaryDirectory() as runtime_dir:
                instance = running_instance(runtime_dir)
                result = run("--url", "alarm://ed?sp=1&ve=2&ch=3&et=1700000000000&c=4&tr=MotionDetected.IMPULSE",
                             runtime_dir=runtime_dir)
                # The link's window keeps the instance running until it is told to end.
                opened = instance.wait_for("Opened alarm-event window 0 with an error", 20)
                instance.process.send_signal(signal.SIGTERM)
                code, stdout, stderr = instance.finish()
            # An instance that ended by itself before or while the link came says nothing either.
            if not any(text in result.stdout
                       for text in ("no running instance takes links", "the running instance did not take the link")):
                break
        else:
            # On a machine where a second program takes longer to start than the windowless instance
            # lives, every attempt loses that race: the hand-over cannot be seen there.
            if "Accept Qt's quit event" in stdout:
                self.skipTest("the running instance ended by itself before each link came")
        # The running instance takes the link; started without a log folder from the desktop application,
        # it answers every link with the not-logged-in window.
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("[url_service] open url", stdout)
        self.assertTrue(opened, stdout)
        self.assertEqual(code, 0, stderr)

    def test_sigterm_ends_the_program_cleanly(self):
        for _ in range(self.ATTEMPTS):
            with tempfile.TemporaryDirectory() as runtime_dir:
                instance = running_instance(runtime_dir)
                instance.process.send_signal(signal.SIGTERM)
                code, stdout, stderr = instance.finish()
            if self.ended_by_the_signal(stdout):
                break
        self.assertEqual(code, 0, stderr)
        self.assertTrue(self.ended_by_the_signal(stdout), stdout)
        self.assertIn("App exited with code 0", stdout)

    @staticmethod
    def ended_by_the_signal(log):
        """The signal, not the start-up check for a window, ended the run. Where a busy event loop takes
        both in one turn, the check's quit event may follow the signal's exit, which it no longer changes."""
        signalled = log.find("quit signal received")
        quit_event = log.find("Accept Qt's quit event")
        return signalled >= 0 and (quit_event < 0 or signalled < quit_event)

    def test_a_url_start_builds_no_services(self):
        with tempfile.TemporaryDirectory() as cache:
            result = run("--url", "alarm://ed?sp=1", env={"VIDEOWALL_CACHE_PATH": cache})
            self.assertEqual(result.returncode, 3, result.stderr)
            self.assertNotIn("App started", result.stdout)
            self.assertEqual(os.listdir(cache), [])

    def test_the_settings_database_is_created_in_the_cache_folder(self):
        with tempfile.TemporaryDirectory() as cache:
            result = run(env={"VIDEOWALL_CACHE_PATH": cache})
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            self.assertIn('VIDEOWALL_CACHE_PATH is "%s"' % cache, result.stdout)
            database = os.path.join(cache, "videowall_settings.db3")
            self.assertTrue(os.path.isfile(database))
            # The file carries no key: both the plain and the encrypting shell read it.
            for shell in ["sqlite3", "sqlcipher"]:
                with self.subTest(shell=shell):
                    check = subprocess.run([shell, database, "pragma integrity_check;"],
                                           capture_output=True, text=True, timeout=30)
                    self.assertEqual(check.stdout.strip(), "ok", check.stderr)

    def test_without_a_cache_folder_the_settings_live_in_memory(self):
        result = run()
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("[critical][qt] | [default] VIDEOWALL_CACHE_PATH is empty", result.stdout)

    def test_a_failed_start_up_is_logged_and_ends_with_its_own_code(self):
        with tempfile.TemporaryDirectory() as parent:
            missing = os.path.join(parent, "missing")
            result = run(env={"VIDEOWALL_CACHE_PATH": missing})
            self.assertEqual(result.returncode, 2, result.stdout + result.stderr)
            self.assertIn("[critical][default] | Start-up failed: unable to open database file", result.stdout)
            self.assertNotIn("App started", result.stdout)
            self.assertFalse(os.path.exists(missing))

    def test_a_failed_start_up_reaches_the_log_file(self):
        with tempfile.TemporaryDirectory() as parent:
            logs = os.path.join(parent, "logs")
            # Debug mode writes the log file in clear.
            result = run("--logsDir", logs,
                         env={"VIDEOWALL_CACHE_PATH": os.path.join(parent, "missing"), "DEBUG_DESKTOP": ""})
            self.assertEqual(result.returncode, 2, result.stdout + result.stderr)
            with open(os.path.join(logs, "videowall.log"), encoding="utf-8") as log:
                self.assertIn("Start-up failed: unable to open database file", log.read())


if __name__ == "__main__":
    unittest.main()
