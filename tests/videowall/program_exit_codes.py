"""The program's exit codes and its start-up and exit as seen from outside, without the desktop application."""

import os
import subprocess
import sys
import tempfile
import unittest

PROGRAM = sys.argv.pop(1)


def run(*args, env=None, timeout=30):
    environment = dict(os.environ)
    # Without a cache folder unless a case gives one.
    environment.pop("VIDEOWALL_CACHE_PATH", None)
    environment.update(env or {})
    return subprocess.run([PROGRAM, *args], capture_output=True, text=True, timeout=timeout, env=environment)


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

    def test_a_run_without_a_window_starts_and_exits_cleanly(self):
        result = run()
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        log = result.stdout
        for line in ["App started ", "Accept Qt's quit event", "App exited with code 0"]:
            self.assertIn(line, log)
        self.assertLess(log.index("App started "), log.index("App exited with code 0"))

    def test_a_url_start_builds_no_services(self):
        with tempfile.TemporaryDirectory() as cache:
            result = run("--url", "alarm://ed?sp=1", env={"VIDEOWALL_CACHE_PATH": cache})
            self.assertEqual(result.returncode, 0, result.stderr)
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
