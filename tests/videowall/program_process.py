"""The program under test as a child process whose output is read into memory as it comes, so a test
can wait for a log line and show the whole log when an assertion fails; and the file reads the program
tests share."""

import subprocess
import threading

from waiting import wait_until


def read_text(path):
    """The text of a file the program writes (its log), or "" while it does not exist."""
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return ""


class Program:
    """The program started with arguments. Its standard output and error are merged, unless
    separate_errors keeps the error stream apart (error_text())."""

    def __init__(self, path, env, arguments=(), separate_errors=False):
        self.lines = []
        self.error_lines = []
        self.lock = threading.Lock()
        self.process = subprocess.Popen([path, *arguments], stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE if separate_errors else subprocess.STDOUT, text=True,
                                        env=env)
        self.readers = [threading.Thread(target=self._read, args=(self.process.stdout, self.lines), daemon=True)]
        if separate_errors:
            self.readers.append(threading.Thread(target=self._read, args=(self.process.stderr, self.error_lines),
                                                 daemon=True))
        for reader in self.readers:
            reader.start()

    def _read(self, stream, lines):
        for line in stream:
            with self.lock:
                lines.append(line)

    def text(self):
        with self.lock:
            return "".join(self.lines)

    def error_text(self):
        with self.lock:
            return "".join(self.error_lines)

    def wait_for(self, text, timeout):
        """Whether text appeared in the output before the program ended or timeout seconds passed."""
        wait_until(lambda: text in self.text() or self.process.poll() is not None, timeout)
        if self.process.poll() is not None:
            # Whatever the program wrote before it ended.
            for reader in self.readers:
                reader.join(1)
        return text in self.text()

    def finish(self, timeout=30):
        """Waits for the end; the exit code, the output and the error output."""
        self.process.wait(timeout=timeout)
        for reader in self.readers:
            reader.join(timeout)
        # The pipes close with their readers done (a reader still running would read a closed file).
        if not any(reader.is_alive() for reader in self.readers):
            for stream in (self.process.stdout, self.process.stderr):
                if stream:
                    stream.close()
        return self.process.returncode, self.text(), self.error_text()
