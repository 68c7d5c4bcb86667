"""app.utility.queuewell: one queue per process, first in first out, duplicates ignored, short batches
from the owner thread's event loop, failing tasks logged and skipped."""
import sys

sys.path[:0] = sys.argv[1:]
del sys.argv[1:]

import threading
import time
import unittest

from PySide6.QtCore import QCoreApplication, QEvent, QEventLoop, QObject

from app import app_logging
from app.utility.queuewell import DeferredTask, Queuewell

application = QCoreApplication.instance() or QCoreApplication([])


def run_until(condition, timeout=5.0):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError("timed out")
        QCoreApplication.processEvents(QEventLoop.AllEvents, 10)


def run_one_batch():
    """Lets the timer fire exactly once: one batch runs."""
    queue = Queuewell()
    assert queue.wakeup
    queue.timer.timeout.emit()


class Recorder(DeferredTask):
    def __init__(self, name, log, work=None):
        self.name = name
        self.log = log
        self.work = work

    def do(self):
        self.log.append(self.name)
        if self.work:
            self.work()


class EventRecorder(QObject):
    """Notes each user event it receives in the log."""

    def __init__(self, log):
        super().__init__()
        self.log = log

    def event(self, event):
        if event.type() == QEvent.Type.User:
            self.log.append("event")
            return True
        return super().event(event)


class QueueTest(unittest.TestCase):
    def setUp(self):
        # Every test starts idle.
        run_until(lambda: not Queuewell().wakeup)
        self.log = []

    def test_one_instance(self):
        first = Queuewell()
        timer = first.timer
        self.assertIs(Queuewell(), first)
        self.assertIs(Queuewell().timer, timer)
        with self.assertRaises(TypeError):
            Queuewell(1)
        self.assertEqual(Queuewell.__doc__, "Class places deferred tasks from queue at the and of message queue one by one")
        self.assertEqual(DeferredTask.__doc__, "Base class for deferred tasks")
        self.assertIsNone(DeferredTask().do())
        self.assertEqual(Queuewell.add_task_to_queue.__doc__,
                         "Queuewell.add_task_to_queue(self, task: DeferredTask)\n\n"
                         "Method places new deferred task in the queue in case if the same is not already placed")
        self.assertTrue(DeferredTask.do.__doc__.startswith("DeferredTask.do(self)"))

    def test_order_and_duplicates(self):
        # Neither the names' sorted order nor the objects' creation order is the queueing order.
        names = ["delta", "alpha", "echo", "charlie", "bravo"]
        tasks = {name: Recorder(name, self.log) for name in sorted(names)}
        queue = Queuewell()
        for name in names + ["alpha", "delta", "bravo"]:
            self.assertIsNone(queue.add_task_to_queue(tasks[name]))
        self.assertTrue(queue.wakeup)
        self.assertEqual(self.log, [])  # nothing runs before the event loop does
        run_until(lambda: not queue.wakeup)
        self.assertEqual(self.log, names)
        self.assertEqual(queue.active_tasks, set())

    def test_equal_task_is_ignored(self):
        class Keyed(Recorder):
            def __eq__(self, other):
                return self.name == other.name

            def __hash__(self):
                return hash(self.name)

        queue = Queuewell()
        queue.add_task_to_queue(Keyed("x", self.log))
        queue.add_task_to_queue(Keyed("x", self.log))
        run_until(lambda: not queue.wakeup)
        self.assertEqual(self.log, ["x"])

    def test_task_queued_again_from_its_own_run(self):
        queue = Queuewell()
        again = []

        def requeue():
            if not again:
                again.append(True)
                queue.add_task_to_queue(first)

        first = Recorder("first", self.log, requeue)
        queue.add_task_to_queue(first)
        queue.add_task_to_queue(Recorder("second", self.log))
        run_until(lambda: not queue.wakeup)
        self.assertEqual(self.log, ["first", "second", "first"])

    def test_long_task_ends_the_batch(self):
        queue = Queuewell()
        queue.add_task_to_queue(Recorder("slow", self.log, lambda: time.sleep(0.01)))
        queue.add_task_to_queue(Recorder("next", self.log))
        run_one_batch()
        self.assertEqual(self.log, ["slow"])
        self.assertTrue(queue.wakeup)
        run_until(lambda: not queue.wakeup)
        self.assertEqual(self.log, ["slow", "next"])

    def test_failing_task_is_logged_and_the_rest_runs_next_batch(self):
        def fail():
            raise ValueError("broken task")

        records = app_logging.get_logger().records
        before = len(records)
        queue = Queuewell()
        queue.add_task_to_queue(Recorder("one", self.log))
        queue.add_task_to_queue(Recorder("two", self.log, fail))
        queue.add_task_to_queue(Recorder("three", self.log))
        run_one_batch()
        self.assertEqual(self.log, ["one", "two"])
        new = records[before:]
        self.assertEqual(len(new), 1)
        level, message = new[0]
        self.assertEqual(level, "warning")
        self.assertTrue(message.startswith("Exception during task processing: broken task. It is not normal "
                                           "behavior, but to protect dispatcher from the stopping - ignore it. "
                                           "Traceback: "))
        self.assertIn("ValueError", message)
        run_until(lambda: not queue.wakeup)
        self.assertEqual(self.log, ["one", "two", "three"])

    def test_queue_runs_on_after_any_way_a_batch_ends(self):
        class UnprintableError(Exception):
            def __str__(self):
                raise RuntimeError("no text for this error")

        def interrupt():
            raise KeyboardInterrupt

        def unprintable():
            raise UnprintableError()

        queue = Queuewell()
        queue.add_task_to_queue(Recorder("interrupted", self.log, interrupt))
        queue.add_task_to_queue(Recorder("unprintable", self.log, unprintable))
        queue.add_task_to_queue(Recorder("plain", self.log))
        # The interrupt leaves the batch for whoever runs the event loop (Qt's binding prints it); the
        # queue goes on afterwards.
        run_one_batch()
        self.assertEqual(self.log, ["interrupted"])
        run_until(lambda: not queue.wakeup)
        self.assertEqual(self.log, ["interrupted", "unprintable", "plain"])
        self.assertIn("UnprintableError", app_logging.get_logger().records[-1][1])

    def test_object_without_do_and_returned_values(self):
        class Returns(DeferredTask):
            def do(self):
                return object()

        queue = Queuewell()
        queue.add_task_to_queue(Returns())
        queue.add_task_to_queue(object())
        run_until(lambda: not queue.wakeup)
        self.assertIn("AttributeError", app_logging.get_logger().records[-1][1])

    def test_unhashable_task_is_refused(self):
        queue = Queuewell()
        with self.assertRaises(TypeError):
            queue.add_task_to_queue([])
        self.assertFalse(queue.wakeup)
        self.assertEqual(len(queue.event_queue), 0)
        with self.assertRaises(TypeError):
            queue.add_task_to_queue()

    def test_tasks_run_on_the_owner_thread_after_waiting_events(self):
        threads = []
        recorder = EventRecorder(self.log)
        QCoreApplication.postEvent(recorder, QEvent(QEvent.Type.User))
        queue = Queuewell()
        queue.add_task_to_queue(Recorder("task", self.log, lambda: threads.append(threading.get_ident())))
        run_until(lambda: not queue.wakeup)
        self.assertEqual(self.log, ["event", "task"])
        self.assertEqual(threads, [threading.get_ident()])
        self.assertTrue(queue.timer.isSingleShot())


if __name__ == "__main__":
    unittest.main()
