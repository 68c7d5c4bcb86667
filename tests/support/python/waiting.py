"""Waiting on a condition in the Python test peers, instead of fixed sleeps."""

import time


def wait_until(predicate, timeout):
    """True as soon as predicate() holds, or its last answer once `timeout` seconds have passed."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(0.05)
    return predicate()
