"""A fake desktop application hands its tabs to the tabs service (the tabs_import_host program) over
the real desktop link; the imported list lands in a real settings database and survives a restart.

Usage: tabs_import_test.py HOST_PROGRAM GENERATED_PYTHON_DIR [unittest arguments]"""

import json
import os
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from concurrent import futures

HOST = sys.argv.pop(1)
GENERATED = sys.argv.pop(1)
sys.path.insert(0, GENERATED)

import grpc  # noqa: E402

from process_stop import stop_process  # noqa: E402

from orvo.desktop.videowall.v1.ipc import service_pb2, service_pb2_grpc  # noqa: E402
from orvo.desktop.videowall.v1.types import tab_pb2  # noqa: E402


def tab(tab_id, name, *spaces):
    return tab_pb2.Tab(id=tab_id, name=name, rows=1, columns=1,
                       cells=[tab_pb2.Cell(space_id=s, channel_guid="c-" + tab_id) for s in spaces])


class FakeDesktop(service_pb2_grpc.VideowallServiceServicer):
    def __init__(self, tabs):
        self.tabs = tabs
        self.fetches = 0
        self.failures = 0

    def fetchTabs(self, request, context):
        self.fetches += 1
        if self.failures > 0:
            self.failures -= 1
            context.abort(grpc.StatusCode.UNAVAILABLE, "desktop is busy")
        return service_pb2.FetchTabsResponse(tabs=self.tabs)


class DesktopWithoutTabs(service_pb2_grpc.VideowallServiceServicer):
    """A desktop application that serves no fetchTabs: the generated servicer answers UNIMPLEMENTED."""

    def __init__(self):
        self.fetches = 0

    def fetchTabs(self, request, context):
        self.fetches += 1
        return super().fetchTabs(request, context)


class DesktopThatHangsFirst(FakeDesktop):
    """Takes the first fetchTabs call and never answers it: the call ends only when the client gives
    it up (or the test ends)."""

    def __init__(self, tabs):
        super().__init__(tabs)
        self.released = threading.Event()

    def fetchTabs(self, request, context):
        if self.fetches == 0:
            self.fetches += 1
            while context.is_active() and not self.released.wait(0.1):
                pass
            return service_pb2.FetchTabsResponse()
        return super().fetchTabs(request, context)


class SlowDesktop(FakeDesktop):
    """Answers every fetchTabs call a second after the wall's first time limit for it: a busy desktop
    application that does answer."""

    DELAY = 6

    def __init__(self, tabs):
        super().__init__(tabs)
        self.released = threading.Event()

    def fetchTabs(self, request, context):
        self.fetches += 1
        self.released.wait(self.DELAY)
        return service_pb2.FetchTabsResponse(tabs=self.tabs)


class Host:
    def __init__(self, address, database):
        self.lines = []
        self.cond = threading.Condition()
        self.process = subprocess.Popen([HOST, address, database], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT, text=True, bufsize=1)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.process.stdout:
            with self.cond:
                self.lines.append(line.rstrip("\n"))
                self.cond.notify_all()

    def send(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def events(self, name):
        with self.cond:
            found = [json.loads(t[6:]) for t in self.lines if t.startswith("EVENT ")]
        return [e for e in found if e["event"] == name]

    def wait_ready(self, timeout=30.0):
        deadline = time.monotonic() + timeout
        with self.cond:
            while True:
                ready = [e for e in self.events("tabs") if e["ready"]]
                if ready:
                    return ready[-1]
                remaining = deadline - time.monotonic()
                if remaining <= 0:
                    return None
                self.cond.wait(remaining)

    def text(self):
        with self.cond:
            return "\n".join(self.lines)

    def stop(self):
        self.process.stdin.close()
        code = stop_process(self.process, 10, terminate=False)
        self.reader.join(timeout=5)
        return code


class TabsImport(unittest.TestCase):
    def setUp(self):
        directory = tempfile.TemporaryDirectory()
        self.addCleanup(directory.cleanup)
        self.folder = directory.name
        self.address = "unix:" + os.path.join(directory.name, "videowall.sock")
        self.database = os.path.join(directory.name, "videowall_settings.db3")
        self.fake = FakeDesktop([tab("t1", "Entrance", "A"), tab("t2", "Hall", "A"), tab("t3", "Yard", "B"),
                                 tab("t4", "Empty"), tab("t5", "Lost", "bare-1")])
        self.serve(self.fake)

    def serve(self, desktop):
        self.server = grpc.server(futures.ThreadPoolExecutor(max_workers=200))
        service_pb2_grpc.add_VideowallServiceServicer_to_server(desktop, self.server)
        self.assertNotEqual(self.server.add_secure_port(
            self.address, grpc.local_server_credentials(grpc.LocalConnectionType.UDS)), 0)
        self.server.start()
        self.addCleanup(self.server.stop, 0)

    def run_host(self):
        host = Host(self.address, self.database)
        self.addCleanup(lambda: host.process.poll() is None and host.stop())
        return host

    def test_first_session_imports_and_a_restart_keeps_the_list(self):
        self.fake.failures = 1  # an unreachable desktop application is asked again, not taken as empty
        host = self.run_host()
        host.send("context u1")
        ready = host.wait_ready()
        self.assertIsNotNone(ready, host.text()[-3000:])
        self.assertEqual(ready["names"], ["Entrance (Profile A)", "Hall (Profile A)", "Yard (Profile B)", "Lost"])
        self.assertEqual([e["space"] for e in host.events("subscribe")], ["A", "B", "bare-1"])
        self.assertEqual(self.fake.fetches, 2)
        self.assertIn("Retrying in 1 second", host.text())
        self.assertEqual(host.stop(), 0)

        self.fake.tabs = []
        restarted = self.run_host()
        restarted.send("context u1")
        ready = restarted.wait_ready()
        self.assertIsNotNone(ready, restarted.text()[-3000:])
        self.assertEqual(ready["names"], ["Entrance (Profile A)", "Hall (Profile A)", "Yard (Profile B)", "Lost"])
        self.assertEqual(self.fake.fetches, 2)
        self.assertEqual(restarted.stop(), 0)

    def test_a_desktop_without_tabs_leaves_the_wall_ready_with_nothing_stored(self):
        desktop = DesktopWithoutTabs()
        self.address = "unix:" + os.path.join(self.folder, "without_tabs.sock")
        self.serve(desktop)
        # Nothing is stored: each start asks again, once.
        for fetches in (1, 2):
            host = self.run_host()
            host.send("context u1")
            ready = host.wait_ready()
            self.assertIsNotNone(ready, host.text()[-3000:])
            self.assertEqual(ready["names"], [])
            self.assertEqual(desktop.fetches, fetches)
            self.assertEqual(host.stop(), 0)

    def test_a_desktop_that_answers_late_or_never_is_given_up_and_asked_again(self):
        # The call has a time limit of a few seconds; the transient failure is retried after a second,
        # with a longer limit: asked again with the same one, a desktop that is only slow would never
        # get its answer through.
        for name, desktop in (("hanging", DesktopThatHangsFirst([tab("t1", "Entrance", "A")])),
                              ("slow", SlowDesktop([tab("t1", "Entrance", "A")]))):
            with self.subTest(name):
                self.addCleanup(desktop.released.set)
                self.address = "unix:" + os.path.join(self.folder, name + ".sock")
                self.database = os.path.join(self.folder, name + ".db3")
                self.serve(desktop)
                host = self.run_host()
                host.send("context u1")
                ready = host.wait_ready(timeout=60)
                self.assertIsNotNone(ready, "after %d calls the wall still waits: %s"
                                     % (desktop.fetches, host.text()[-3000:]))
                self.assertEqual(ready["names"], ["Entrance (Profile A)"])
                self.assertEqual(desktop.fetches, 2)
                self.assertIn("DEADLINE_EXCEEDED", host.text())
                self.assertIn("Retrying in 1 second", host.text())
                self.assertEqual(host.stop(), 0)

if __name__ == "__main__":
    unittest.main(argv=sys.argv, verbosity=2)
