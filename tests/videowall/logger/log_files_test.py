"""Log files as the program writes them, read back with an independent reader."""

import base64
import os
import re
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

from cryptography.hazmat.primitives import serialization
from cryptography.hazmat.primitives.asymmetric import ec, rsa

import log_reader

MOSAIQ = sys.argv.pop(2)
LOG_WRITER = sys.argv.pop(1)

LINE = re.compile(
    r"\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{6}\]\[(trace|debug|info|warning|error|critical)\]\[([^\]]*)\] \| (.*)\n",
    re.S,
)
MAX_FILE_SIZE = 10 * 1024 * 1024


def new_key():
    return base64.urlsafe_b64encode(os.urandom(32)).decode()


def public_pem(private_key):
    return private_key.public_key().public_bytes(
        serialization.Encoding.PEM, serialization.PublicFormat.SubjectPublicKeyInfo
    ).decode()


RSA_KEY = rsa.generate_private_key(public_exponent=65537, key_size=2048)


def write_logs(name, logs_dir, *lines, debug=False, key="", pubkey=None):
    env = {k: v for k, v in os.environ.items() if k != "VIDEOWALL_LOGS_PUBKEY"}
    if pubkey is not None:
        env["VIDEOWALL_LOGS_PUBKEY"] = pubkey
    return subprocess.run(
        [LOG_WRITER, name, str(logs_dir), "1" if debug else "0", key, *lines],
        capture_output=True, env=env, timeout=120, check=True,
    )


def parsed(line):
    match = LINE.fullmatch(line)
    if match is None:
        raise AssertionError(f"line does not follow the pattern: {line!r}")
    return match.groups()


class LogFiles(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.dir = Path(self.directory.name)

    def tearDown(self):
        self.directory.cleanup()

    def assertFiles(self, *names):
        self.assertEqual(sorted(p.name for p in self.dir.iterdir()), sorted(names))

    def test_symmetric_file(self):
        key = new_key()
        # "[<26 characters of time>][info][default] | " takes 46 characters: an 18-character message makes the
        # formatted line 64 characters long with its line end.
        write_logs(
            "videowall", self.dir,
            "default:info:" + "s" * 17, "default:info:twice", "default:info:twice",
            "rpc_client:warning:named {} stays", "qt:critical:[cat] text", "default:debug:caf\u00e9",
            key=key,
        )
        self.assertFiles("videowall.log")
        rows = log_reader.read_symmetric_file(key, (self.dir / "videowall.log").read_bytes())
        self.assertEqual(
            [parsed(line) for _, line in rows],
            [("info", "default", "s" * 17), ("info", "default", "twice"), ("info", "default", "twice"),
             ("warning", "rpc_client", "named {} stays"), ("critical", "qt", "[cat] text"),
             ("debug", "default", "caf\u00e9")],
        )
        self.assertEqual(len(rows[0][1]), 64)
        self.assertEqual(len(rows[0][0]), 185)
        self.assertEqual(rows[1][1][rows[1][1].index("]"):], rows[2][1][rows[2][1].index("]"):])
        self.assertNotEqual(rows[1][0], rows[2][0])
        for written, _ in rows:
            self.assertRegex(written, r"^[A-Za-z0-9+/=]+\n$")

    def test_another_key_cannot_read_a_symmetric_file(self):
        write_logs("videowall", self.dir, "default:info:secret", key=new_key())
        with self.assertRaises(Exception):
            log_reader.read_symmetric_file(new_key(), (self.dir / "videowall.log").read_bytes())

    def test_hybrid_file_over_two_runs(self):
        pem = public_pem(RSA_KEY)
        write_logs("videowall", self.dir, "default:info:twice", "default:info:twice", "qt:warning:[c] w",
                   key=new_key(), pubkey=pem)
        write_logs("videowall", self.dir, "default:error:second run", key=new_key(), pubkey=pem)
        self.assertFiles("videowall_r.log")
        records = log_reader.hybrid_records((self.dir / "videowall_r.log").read_bytes())
        lines = [log_reader.read_hybrid_record(RSA_KEY, record) for record in records]
        self.assertEqual(
            [parsed(line) for line in lines],
            [("info", "default", "twice"), ("info", "default", "twice"), ("warning", "qt", "[c] w"),
             ("error", "default", "second run")],
        )
        for record, line in zip(records, lines):
            self.assertEqual(4 + len(record), 292 + len(line.encode()))
        self.assertNotEqual(records[0], records[1])
        headers = [log_reader.key_header(record) for record in records]
        self.assertEqual(headers[0], headers[1])
        self.assertEqual(headers[0], headers[2])
        self.assertNotEqual(headers[0], headers[3])

    def test_debug_mode_writes_plain_lines_and_ignores_the_public_key(self):
        write_logs("videowall", self.dir, "default:trace:plain", "absl:error:x", debug=True,
                   pubkey=public_pem(RSA_KEY))
        self.assertFiles("videowall.log")
        text = (self.dir / "videowall.log").read_text()
        lines = text.splitlines(keepends=True)
        self.assertEqual([parsed(line) for line in lines], [("trace", "default", "plain"), ("error", "absl", "x")])

    def test_public_key_settings_that_fall_back_to_the_symmetric_format(self):
        ec_pem = public_pem(ec.generate_private_key(ec.SECP256R1()))
        cases = [("", None), ("not a key", "not a usable RSA public key"), (ec_pem, "not a usable RSA public key")]
        for pubkey, note in cases:
            with self.subTest(pubkey=pubkey[:20]), tempfile.TemporaryDirectory() as directory:
                key = new_key()
                result = write_logs("videowall", directory, "default:info:kept", key=key, pubkey=pubkey)
                self.assertEqual(os.listdir(directory), ["videowall.log"])
                rows = log_reader.read_symmetric_file(key, (Path(directory) / "videowall.log").read_bytes())
                self.assertEqual([parsed(line) for _, line in rows], [("info", "default", "kept")])
                if note:
                    self.assertIn(note, result.stderr.decode())

    def test_missing_directories_are_created(self):
        logs = self.dir / "a" / "b" / "logs"
        write_logs("videowall", logs, "default:info:x", debug=True)
        self.assertTrue((logs / "videowall.log").is_file())

    def test_without_a_directory_the_console_gets_plain_lines(self):
        result = write_logs("videowall", "", "default:info:to console", "qt:warning:[c] w")
        self.assertEqual(
            [parsed(line) for line in result.stdout.decode().splitlines(keepends=True)],
            [("info", "default", "to console"), ("warning", "qt", "[c] w")],
        )

    def test_unusable_directory_falls_back_to_the_console(self):
        blocker = self.dir / "file"
        blocker.write_text("")
        cases = [
            (blocker / "logs", "Logs directory does not exist and can not be created: "),
            (blocker, "The log file can not be set up: "),
        ]
        for logs, error in cases:
            with self.subTest(logs=logs):
                result = write_logs("videowall", logs, "default:info:still logged", key=new_key())
                self.assertIn(error, result.stderr.decode())
                self.assertIn("Logging to the console instead.", result.stderr.decode())
                self.assertEqual([parsed(line) for line in result.stdout.decode().splitlines(keepends=True)],
                                 [("info", "default", "still logged")])
        self.assertFiles("file")

    def test_rotation_keeps_whole_lines_and_appends_on_the_next_run(self):
        key = new_key()
        symmetric = lambda data: [line for _, line in log_reader.read_symmetric_file(key, data)]
        hybrid = lambda data: [log_reader.read_hybrid_record(RSA_KEY, r) for r in log_reader.hybrid_records(data)]
        # Enough 6000-character messages for a little more than 10 MiB in each format, so the file rotates once.
        cases = [(None, "videowall", 1300, symmetric), (public_pem(RSA_KEY), "videowall_r", 1800, hybrid)]
        for pubkey, base, count, read in cases:
            with self.subTest(base=base), tempfile.TemporaryDirectory() as directory:
                logs = Path(directory)
                write_logs("videowall", logs, f"fill:{count}:6000", key=key, pubkey=pubkey)
                write_logs("videowall", logs, "default:info:next run", key=key, pubkey=pubkey)
                self.assertEqual(sorted(os.listdir(logs)), [f"{base}.1.log", f"{base}.log"])
                older = (logs / f"{base}.1.log").read_bytes()
                current = (logs / f"{base}.log").read_bytes()
                self.assertLessEqual(len(older), MAX_FILE_SIZE)
                self.assertGreater(len(older) + 8200, MAX_FILE_SIZE)
                messages = [parsed(line)[2] for data in (older, current) for line in read(data)]
                self.assertEqual(messages, [f"fill {n} ".ljust(6000, "x") for n in range(count)] + ["next run"])

    def test_the_program_names_its_log_after_the_url_start(self):
        cases = [(None, "videowall_url.log"), (public_pem(RSA_KEY), "videowall_url_r.log")]
        for pubkey, name in cases:
            with self.subTest(name=name), tempfile.TemporaryDirectory() as directory:
                env = {k: v for k, v in os.environ.items() if k not in ("VIDEOWALL_LOGS_PUBKEY", "DEBUG_DESKTOP")}
                if pubkey:
                    env["VIDEOWALL_LOGS_PUBKEY"] = pubkey
                # No running instance takes the link (none listens in this runtime directory).
                env["XDG_RUNTIME_DIR"] = str(self.dir)
                result = subprocess.run([MOSAIQ, "--logsDir", directory, "--url", "alarm://x"], env=env,
                                        capture_output=True, timeout=30)
                self.assertEqual(result.returncode, 3, result.stderr)
                self.assertEqual(os.listdir(directory), [name])

    def test_the_program_takes_its_log_directory_from_the_environment(self):
        env = {k: v for k, v in os.environ.items() if k != "VIDEOWALL_LOGS_PUBKEY"}
        env["VIDEOWALL_LOGS_DIR"] = str(self.dir / "from_env")
        env["XDG_RUNTIME_DIR"] = str(self.dir)
        result = subprocess.run([MOSAIQ, "--url", "x"], env=env, capture_output=True, timeout=30)
        self.assertEqual(result.returncode, 3, result.stderr)
        self.assertTrue((self.dir / "from_env" / "videowall_url.log").is_file())

    def test_the_program_logs_qt_messages_through_the_qt_logger(self):
        env = {k: v for k, v in os.environ.items() if k != "VIDEOWALL_LOGS_PUBKEY"}
        # Qt's own debug output is plentiful once it is switched on; debug mode keeps the file readable.
        env.update(DEBUG_DESKTOP="", QT_LOGGING_RULES="qt.*.debug=true")
        result = subprocess.run([MOSAIQ, "--logsDir", str(self.dir)], env=env, capture_output=True, timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = (self.dir / "videowall.log").read_text().splitlines(keepends=True)
        # A message of several lines continues on lines of its own, without the line head.
        heads = [match.groups() for match in map(LINE.fullmatch, lines) if match]
        qt_lines = [(level, message) for level, logger, message in heads if logger == "qt"]
        # Every Qt message carries its category: Qt's own ones and the program's alike.
        for level, message in qt_lines:
            self.assertRegex(message, r"^\[[A-Za-z0-9._]*\] ")
        self.assertTrue(any(level == "debug" and message.startswith("[qt.") for level, message in qt_lines))
        self.assertIn(("debug", "[app] init"), qt_lines)


if __name__ == "__main__":
    unittest.main()
