"""Shared by the program tests that run the program in front of the demo environment."""
import os
import sys


def stop_reporting_failure(environment):
    """Stops the environment; while a test failure propagates, shows the end of the program's log."""
    environment.stop()
    if sys.exc_info()[0] is not None and os.path.exists(environment.program_log):
        with open(environment.program_log) as out:
            sys.stderr.write(out.read()[-4000:])


def accessible_nodes(pid):
    """(object, name) of every accessible object of the application with that process id, as an
    assistive tool sees them over AT-SPI; objects destroyed while walking are left out."""
    import pyatspi
    for application in pyatspi.Registry.getDesktop(0):
        try:
            if application is None or application.get_process_id() != pid:
                continue
        except Exception:  # noqa: BLE001 - an application that left meanwhile
            continue
        stack = [application]
        while stack:
            node = stack.pop()
            try:
                name = node.name
                children = [child for child in node if child is not None]
            except Exception:  # noqa: BLE001 - an object destroyed while walking
                continue
            yield node, name
            stack.extend(children)
