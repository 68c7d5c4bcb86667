"""The events of a peer's log of JSON lines, as the demo's and the tests' fakes write them."""

import json
import os


def logged_events(path, name):
    """The events called `name` the log holds so far; a line still being written is left for later."""
    events = []
    if not os.path.exists(path):
        return events
    with open(path) as lines:
        for line in lines:
            try:
                event = json.loads(line)
            except ValueError:
                continue
            if event.get("event") == name:
                events.append(event)
    return events
