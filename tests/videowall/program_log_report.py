"""Shared by the program tests that run the program in front of the demo environment."""
import os
import sys


def stop_reporting_failure(environment):
    """Stops the environment; while a test failure propagates, shows the end of the program's log."""
    environment.stop()
    if sys.exc_info()[0] is not None and os.path.exists(environment.program_log):
        with open(environment.program_log) as out:
            sys.stderr.write(out.read()[-4000:])
