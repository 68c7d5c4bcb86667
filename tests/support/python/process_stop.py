"""Ending a child process of a test: asked first, killed only when it does not end in time."""

import subprocess


def stop_process(process, timeout, terminate=True):
    """Ends the subprocess.Popen process and gives its exit code. It is sent SIGTERM, unless terminate is
    false (it ends by itself once its input or its peer is gone), and has `timeout` seconds to end;
    after them it is killed."""
    if terminate:
        process.terminate()
    try:
        return process.wait(timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        return process.wait()
