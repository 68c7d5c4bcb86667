"""The desktop application's logging module as the compiled modules see it: get_logger() returns one
logger that records every message, so the tests can read what was logged."""


class RecordingLogger:
    def __init__(self):
        self.records = []

    def debug(self, message):
        self.records.append(("debug", message))

    def warning(self, message):
        self.records.append(("warning", message))


_LOGGER = RecordingLogger()


def get_logger():
    return _LOGGER
