# cython: language_level=3, binding=True, embedsignature=True
# Deferred tasks run one at a time from the Qt event loop of the thread that owns the queue, in short
# batches behind the events already waiting.
cimport cython

import traceback
import time
from abc import abstractmethod
from collections import deque

from qtpy.QtCore import QTimer, Slot

from app.app_logging import get_logger

LOG = get_logger()


class DeferredTask(object):
    """Base class for deferred tasks"""

    @abstractmethod
    def do(self):
        pass


class Queuewell(object):
    """Class places deferred tasks from queue at the and of message queue one by one"""

    __instance = None
    __initialized = False

    def __new__(cls):
        if not cls.__instance:
            cls.__instance = super(Queuewell, cls).__new__(cls)
        return cls.__instance

    def __init__(self):
        if Queuewell.__initialized:
            return
        super(Queuewell, self).__init__()
        self.active_tasks = set()
        self.timer = QTimer()
        self.timer.timeout.connect(self.__process_next_event)
        self.timer.setSingleShot(True)
        self.event_queue = deque()
        self.is_processing = False
        self.wakeup = False
        Queuewell.__initialized = True

    @cython.embedsignature(False)
    def add_task_to_queue(self, task: DeferredTask):
        """Queuewell.add_task_to_queue(self, task: DeferredTask)

Method places new deferred task in the queue in case if the same is not already placed"""
        if task in self.active_tasks:
            return None
        self.active_tasks.add(task)
        self.event_queue.append(task)
        if not self.wakeup:
            self.__restart_timer()

    def __restart_timer(self):
        if self.event_queue:
            self.timer.start(0)
            self.wakeup = True
        else:
            self.wakeup = False

    @Slot()
    def __process_next_event(self):
        # The timer starts again however the batch ends, an interrupt or an error whose text fails
        # included: else the queue would stop for the rest of the session.
        try:
            self.__run_batch()
        except Exception as ex:
            LOG.warning("Exception during task processing: " + _text_of(ex) +
                        ". It is not normal behavior, but to protect dispatcher from the stopping - ignore it. "
                        "Traceback: " + traceback.format_exc())
        finally:
            self.__restart_timer()

    def __run_batch(self):
        t = time.monotonic()
        while self.event_queue:
            task = self.event_queue.popleft()
            self.active_tasks.remove(task)
            task.do()
            # A batch ends once 4 ms have passed, so a long queue never holds the event loop.
            if time.monotonic() - t >= 0.004:
                break


def _text_of(error):
    """The error's own text, or its type's name when that text cannot be made."""
    try:
        return str(error)
    except Exception:
        return "<%s whose text failed>" % type(error).__name__
