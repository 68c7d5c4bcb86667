"""Waiting on a condition in the Python test peers, instead of fixed sleeps."""

import time

# How long a test waits for a program under test to start (open the desktop link, listen for links).
# A start takes a few seconds; a sanitizer build at the top of a whole test run, beside the suite's
# longest tests, has taken over 20. The waits end as soon as the program is there.
START_SECONDS = 60


def wait_until(predicate, timeout):
    """True as soon as predicate() holds, or its last answer once `timeout` seconds have passed."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(0.05)
    return predicate()
