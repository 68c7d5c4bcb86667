"""desktop_cpp_modules.voxline: SIP calls from Python against the loopback SIP peer of the library's tests,
the signals reaching Python slots on the stack's thread, and the calling forms."""
import sys

SIP_PEER = sys.argv[1]
sys.path[:0] = sys.argv[2:]
del sys.argv[1:]

import faulthandler
import queue
import subprocess
import threading
import time
import unittest
import uuid
import weakref

from PySide6.QtCore import QCoreApplication, QEvent, QObject, Qt

import desktop_cpp_modules.voxline as voxline_module
from desktop_cpp_modules.voxline import Voxline

application = QCoreApplication.instance() or QCoreApplication([])


class SipPeer:
    def __init__(self):
        self.password = str(uuid.uuid4())
        self.process = subprocess.Popen([sys.executable, SIP_PEER, "--password", self.password],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        ready = self.wait_for("READY")
        self.port = int(ready.split()[1])

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(line.strip())

    def wait_for(self, word, timeout=15):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            QCoreApplication.processEvents()
            try:
                line = self.lines.get(timeout=0.05)
            except queue.Empty:
                continue
            if line.split()[0] == word:
                return line
        raise AssertionError("the peer never said " + word)

    def send(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()

    def account(self):
        return "<sip:alice@127.0.0.1:%d>" % self.port

    def uri(self):
        return "sip:bob@127.0.0.1:%d" % self.port

    def close(self):
        self.process.kill()
        self.process.wait()
        self.process.stdin.close()
        self.process.stdout.close()


def wait_until(condition, timeout=15):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError("timed out")
        QCoreApplication.processEvents()
        time.sleep(0.01)


class WithoutAgent(unittest.TestCase):
    def tearDown(self):
        Voxline.tear_down_context()

    def test_module(self):
        self.assertEqual(voxline_module.__name__, "desktop_cpp_modules.voxline")
        self.assertTrue(hasattr(voxline_module, "QIntList"))
        self.assertTrue(issubclass(Voxline, QObject))
        for signal in ("connectionEstablished", "callFinished", "onDtmfStatus"):
            self.assertTrue(hasattr(Voxline, signal), signal)

    def test_defaults_before_initialize(self):
        phone = Voxline()
        self.assertEqual(phone.call_duration(), 0)
        self.assertFalse(phone.is_calling())
        self.assertFalse(phone.hangup())
        self.assertFalse(phone.call("sip:bob@127.0.0.1:9"))
        self.assertFalse(phone.send_dtmf_command("1"))
        phone.set_aec_delay(100)
        self.assertEqual(phone.get_aec_delay(), 0)
        phone.enable_aec(True)
        self.assertTrue(phone.is_aec_enabled())
        phone.set_sound_effects_enabled(False)
        self.assertFalse(phone.are_sound_effects_enabled())
        self.assertIsNone(phone.reset())

    def test_tear_down_without_context(self):
        self.assertIsNone(Voxline.tear_down_context())
        self.assertIsNone(Voxline().tear_down_context())
        self.assertIsNone(Voxline.tear_down_context())

    def test_calling_forms(self):
        phone = Voxline()
        for case in (lambda: phone.call(), lambda: phone.call("a", "b"), lambda: phone.reset(1),
                     lambda: phone.initialize("a", "b"), lambda: phone.set_aec_delay("x"),
                     lambda: phone.set_aec_delay(2**40), lambda: phone.call(recipient="x")):
            with self.assertRaises((TypeError, OverflowError)):
                case()
        with self.assertRaisesRegex(TypeError, "desktop_cpp_modules.voxline.Voxline.send_dtmf_command"):
            phone.send_dtmf_command(1)

    def test_event_override_with_a_wrong_result(self):
        class Mine(Voxline):
            def event(self, event):
                return "not a bool"

        phone = Mine()
        with self.assertWarns(RuntimeWarning):
            handled = QCoreApplication.sendEvent(phone, QEvent(QEvent.User))
        self.assertFalse(handled)


class WithPeer(unittest.TestCase):
    def setUp(self):
        self.peer = SipPeer()
        self.phone = Voxline()

    def tearDown(self):
        self.phone.reset()
        del self.phone
        Voxline.tear_down_context()
        self.peer.close()

    def test_second_initialize_keeps_the_first_agent(self):
        self.assertTrue(self.phone.initialize(self.peer.account(), self.peer.password, ""))
        self.peer.wait_for("REGISTERED")
        self.assertFalse(self.phone.initialize(self.peer.account(), self.peer.password, ""))
        self.phone.reset()
        self.assertTrue(self.phone.initialize(self.peer.account(), self.peer.password, ""))

    def test_call_and_signals_from_the_stack_thread(self):
        events = []
        main = threading.get_ident()

        def established():
            events.append(("established", threading.get_ident() != main))

        def finished():
            events.append(("finished", threading.get_ident() != main))

        self.phone.connectionEstablished.connect(established, Qt.DirectConnection)
        self.phone.callFinished.connect(finished, Qt.DirectConnection)
        self.assertTrue(self.phone.initialize(self.peer.account(), self.peer.password, ""))
        self.peer.wait_for("REGISTERED")
        self.assertTrue(self.phone.call(self.peer.uri()))
        self.peer.wait_for("ACK")
        wait_until(lambda: events)
        self.assertEqual(events, [("established", True)])
        self.assertTrue(self.phone.is_calling())
        # The peer hangs up: the stack's thread emits, and the direct Python slot takes the
        # interpreter lock there while the main thread may be inside a Voxline call.
        self.peer.send("bye")
        wait_until(lambda: len(events) == 2)
        self.assertEqual(events[1], ("finished", True))
        self.assertFalse(self.phone.is_calling())
        self.assertFalse(self.phone.hangup())

    def test_hangup_emits_on_the_calling_thread(self):
        finished = []
        self.phone.callFinished.connect(lambda: finished.append(threading.get_ident()), Qt.DirectConnection)
        self.assertTrue(self.phone.initialize(self.peer.account(), self.peer.password, ""))
        self.peer.wait_for("REGISTERED")
        self.assertTrue(self.phone.call(self.peer.uri()))
        self.peer.wait_for("ACK")
        self.assertTrue(self.phone.hangup())
        self.assertEqual(finished, [threading.get_ident()])

    def test_slot_on_the_stack_thread_while_the_context_is_torn_down(self):
        # A direct Python slot runs on the stack's thread while the main thread tears the context down,
        # which waits for that thread to end. Only because tear_down_context() has let go of the
        # interpreter lock can the helper thread release the slot and the stack's thread end.
        in_slot, release = threading.Event(), threading.Event()

        def established():
            in_slot.set()
            release.wait(10)

        self.phone.connectionEstablished.connect(established, Qt.DirectConnection)
        self.assertTrue(self.phone.initialize(self.peer.account(), self.peer.password, ""))
        self.peer.wait_for("REGISTERED")
        self.assertTrue(self.phone.call(self.peer.uri()))
        self.assertTrue(in_slot.wait(15))
        helper = threading.Timer(0.3, release.set)
        helper.start()
        started = time.monotonic()
        Voxline.tear_down_context()
        helper.join()
        self.assertLess(time.monotonic() - started, 8)
        self.assertFalse(self.phone.is_calling())

    def test_client_deleted_while_a_direct_python_slot_reports_the_call(self):
        # Deleting the client waits for the report going out on the stack's thread, whose Python slot
        # needs the interpreter lock to end: the deletion must not hold that lock while it waits.
        in_slot, release = threading.Event(), threading.Event()
        ended = []

        def established():
            in_slot.set()
            release.wait(10)
            ended.append(True)

        self.phone.connectionEstablished.connect(established, Qt.DirectConnection)
        self.assertTrue(self.phone.initialize(self.peer.account(), self.peer.password, ""))
        self.peer.wait_for("REGISTERED")
        self.assertTrue(self.phone.call(self.peer.uri()))
        self.assertTrue(in_slot.wait(15))
        gone = weakref.ref(self.phone)
        helper = threading.Timer(0.3, release.set)
        helper.start()
        # A deletion that waits holding the lock never ends: the traceback and a failure instead.
        faulthandler.dump_traceback_later(30, exit=True)
        started = time.monotonic()
        del self.phone
        faulthandler.cancel_dump_traceback_later()
        helper.join()
        self.assertIsNone(gone())
        self.assertEqual(ended, [True])
        self.assertLess(time.monotonic() - started, 8)
        self.phone = Voxline()


if __name__ == "__main__":
    unittest.main()
