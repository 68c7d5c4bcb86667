"""Processes of another local user (nobody) beside the program under test. What such a process runs
is copied into a folder that user may read, and it gets a temporary folder of its own, so that a test
works from a checkout only its owner may enter:

    with ForeignUser() as foreign:
        peer = foreign.python(desktop_peer.__file__, "--address", target, stdin=subprocess.PIPE)

Every process it started is killed and every folder it made is removed when the block ends."""

import os
import pwd
import shutil
import stat
import subprocess
import sys
import tempfile

import orvo


def _others_may_enter(path):
    """Whether every folder from the root down to path lets any user through."""
    path = os.path.abspath(path)
    while True:
        try:
            if not os.stat(path).st_mode & stat.S_IXOTH:
                return False
        except OSError:
            return False
        parent = os.path.dirname(path)
        if parent == path:
            return True
        path = parent


def _shared_base():
    """A folder for files other users must reach: the temporary folder, unless it lies in one they
    cannot enter."""
    for base in (tempfile.gettempdir(), "/tmp"):
        if _others_may_enter(base):
            return base
    raise RuntimeError("no temporary folder that other users may enter")


class ForeignUser:
    def __init__(self):
        self.user = pwd.getpwnam("nobody")
        if self.user.pw_uid == os.geteuid():
            raise RuntimeError("the test needs a user other than nobody")
        self.folder = tempfile.mkdtemp(prefix="mosaiq-foreign-", dir=_shared_base())
        self.processes = []
        try:
            os.chmod(self.folder, 0o755)
            # The scripts it runs, beside the generated messages they import.
            self.code = os.path.join(self.folder, "code")
            for path in orvo.__path__:
                shutil.copytree(os.path.dirname(path), self.code, dirs_exist_ok=True,
                                ignore=shutil.ignore_patterns("__pycache__"))
            self.temporary = os.path.join(self.folder, "tmp")
            os.mkdir(self.temporary, 0o700)
            os.chown(self.temporary, self.user.pw_uid, self.user.pw_gid)
            self._readable(self.code)
        except BaseException:
            shutil.rmtree(self.folder, ignore_errors=True)
            raise

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    @staticmethod
    def _readable(folder):
        for root, folders, files in os.walk(folder):
            os.chmod(root, 0o755)
            for name in files:
                os.chmod(os.path.join(root, name), 0o644)

    def shared_folder(self, name):
        """A new folder in which every user may make and remove files."""
        path = os.path.join(self.folder, name)
        os.mkdir(path)
        os.chmod(path, 0o777)
        return path

    def python(self, script, *arguments, **popen_arguments):
        """The Python script (a file, copied for the user) run as the user with arguments."""
        copy = os.path.join(self.code, os.path.basename(script))
        shutil.copyfile(script, copy)
        os.chmod(copy, 0o644)
        # Started by a command, not by Python's own switch of user, which would fork this process with
        # gRPC's threads running.
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "PYTHONPATH": self.code, "TMPDIR": self.temporary,
               "HOME": self.temporary, "PYTHONDONTWRITEBYTECODE": "1"}
        process = subprocess.Popen(self._as_user(sys.executable, copy, *arguments), cwd="/", env=env, text=True,
                                   **popen_arguments)
        self.processes.append(process)
        return process

    def run(self, *command):
        """The command run to its end as the user; raises when it fails."""
        subprocess.run(self._as_user(*command), cwd="/", env={"PATH": os.environ.get("PATH", "/usr/bin:/bin")},
                       check=True)

    def _as_user(self, *command):
        return ["setpriv", "--reuid", str(self.user.pw_uid), "--regid", str(self.user.pw_gid), "--clear-groups",
                *command]

    def close(self):
        for process in self.processes:
            if process.poll() is None:
                process.kill()
            process.wait()
            for stream in (process.stdin, process.stdout):
                if stream:
                    try:
                        stream.close()
                    except OSError:
                        pass
        self.processes = []
        shutil.rmtree(self.folder, ignore_errors=True)
