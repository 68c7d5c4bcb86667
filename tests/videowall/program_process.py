"""The program under test as a child process whose merged output is read into memory as it comes, so
a test can wait for a log line and show the whole log when an assertion fails."""

import subprocess
import threading
import time


class Program:
    def __init__(self, path, env):
        self.lines = []
        self.lock = threading.Lock()
        self.process = subprocess.Popen([path], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                        env=env)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.process.stdout:
            with self.lock:
                self.lines.append(line)

    def text(self):
        with self.lock:
            return "".join(self.lines)

    def wait_for(self, text, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if text in self.text():
                return True
            time.sleep(0.05)
        return False
