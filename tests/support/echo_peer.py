#!/usr/bin/env python3
"""A JSON-line peer that reports each command it reads as an event, then touches the file the
command names: the test knows the event is written once the file exists."""

import json
import pathlib
import sys


def main():
    print(json.dumps({"event": "ready", "port": 0}), flush=True)
    for line in sys.stdin:
        command = json.loads(line)
        print(json.dumps({"event": "echo", "text": command["text"]}), flush=True)
        pathlib.Path(command["written"]).touch()


if __name__ == "__main__":
    main()
