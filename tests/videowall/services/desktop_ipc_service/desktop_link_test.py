"""A fake desktop application serves the video wall's link (the desktop_link_host program) over a Unix
socket with local credentials and over local TCP, and checks what the link opens, sends and answers.

Usage: desktop_link_test.py HOST_PROGRAM GENERATED_PYTHON_DIR [unittest arguments]"""

import json
import os
import queue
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

from process_stop import stop_process  # noqa: E402
from waiting import START_SECONDS, wait_until  # noqa: E402
import grpc  # noqa: E402
from google.protobuf import empty_pb2, timestamp_pb2  # noqa: E402

from orvo.desktop.videowall.v1.ipc import (  # noqa: E402
    cloud_service_command_pb2 as cloud_pb2,
    direct_export_service_command_pb2 as export_pb2,
    doorbell_call_service_command_pb2 as doorbell_pb2,
    live_stream_service_command_pb2 as live_pb2,
    monitors_service_command_pb2 as monitors_pb2,
    service_pb2,
    service_pb2_grpc,
    simulate_crash_command_pb2 as crash_pb2,
    ui_service_command_pb2 as ui_pb2,
    user_settings_service_command_pb2 as settings_pb2,
    video_widget_ui_service_command_pb2 as widget_pb2,
)
from orvo.desktop.videowall.v1.types import session_context_pb2, source_id_pb2, tab_pb2  # noqa: E402

CALLS = 128  # desktop_ipc_service.concurrent_calls_amount of the built-in configuration
# How long a call whose reading ended is watched for a cancellation before it counts as finished.
CANCEL_NOTICE_SECONDS = 0.5
SECRET = "s3cr3t-t0ken-value"

# A ping policy more lenient than gRPC's default: the link's keep-alive (a ping every 5.5 minutes
# while calls are open) keeps within the default one too.
SERVER_OPTIONS = [
    ("grpc.keepalive_permit_without_calls", 1),
    ("grpc.http2.min_ping_interval_without_data_ms", 10000),
    ("grpc.http2.max_pings_without_data", 0),
]


class FakeDesktop(service_pb2_grpc.VideowallServiceServicer):
    """Hands out queued commands on the link's open receiveRequest calls and records the rest."""

    def __init__(self):
        self.lock = threading.Lock()
        self.open_calls = 0
        self.started_calls = 0
        self.commands = queue.Queue()
        self.outcomes = queue.Queue()
        self.states = []
        self.init_times = []
        self.unary = queue.Queue()
        self.init_failure = None
        self.fetch_tabs_failure = None

    def receiveRequest(self, request_iterator, context):
        with self.lock:
            self.open_calls += 1
            self.started_calls += 1
        try:
            while context.is_active():
                try:
                    item = self.commands.get(timeout=0.1)
                except queue.Empty:
                    continue
                yield from self.serve(item, request_iterator, context)
                return
        finally:
            with self.lock:
                self.open_calls -= 1

    def serve(self, item, request_iterator, context):
        """Sends one queued command on its call, reads the answers and records how the call ended."""
        # A command may come with the status that ends its call after the answers.
        command, failure = item if isinstance(item, tuple) else (item, None)
        answers = []
        # A call cancelled right after the command may close this generator at the yield.
        outcome = ("cancelled", answers)
        try:
            yield command
            try:
                for answer in request_iterator:
                    answers.append(answer)
                # A cancelled call may end the reading before it shows as inactive; a call that
                # was half-closed stays active until this side returns. Only a span without the
                # cancellation tells the two apart: a cancelled call ends the wait at once.
                cancelled = wait_until(lambda: not context.is_active(), CANCEL_NOTICE_SECONDS)
                ending = "cancelled" if cancelled else "finished"
            except grpc.RpcError:
                ending = "cancelled"
            if failure and ending == "finished":
                outcome = ("aborted", answers)
                context.abort(*failure)
            outcome = (ending, answers)
        finally:
            self.outcomes.put(outcome)

    def sendVideowallState(self, request, context):
        with self.lock:
            self.states.append((time.monotonic(), request))
        return empty_pb2.Empty()

    def init(self, request, context):
        with self.lock:
            self.init_times.append(time.monotonic())
        if self.init_failure:
            context.abort(*self.init_failure)
        return service_pb2.InitResponse()

    def openSpace(self, request, context):
        self.unary.put(("openSpace", request))
        return empty_pb2.Empty()

    def openVideoEdgeSettings(self, request, context):
        self.unary.put(("openVideoEdgeSettings", request))
        return empty_pb2.Empty()

    def fetchTabs(self, request, context):
        self.unary.put(("fetchTabs", request))
        if self.fetch_tabs_failure:
            context.abort(*self.fetch_tabs_failure)
        return service_pb2.FetchTabsResponse(tabs=[tab_pb2.Tab(id="{1}", name="Main"), tab_pb2.Tab(id="{2}")])


class Host:
    """The video wall's link in its own process; every output line is kept with its arrival time."""

    def __init__(self, address, environment=None, prefix=()):
        self.lines = []
        self.cond = threading.Condition()
        env = dict(os.environ, QT_LOGGING_RULES="desktop_ipc_service.debug=true", **(environment or {}))
        self.process = subprocess.Popen([*prefix, HOST, address], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT, text=True, bufsize=1, env=env)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.process.stdout:
            with self.cond:
                self.lines.append((time.monotonic(), line.rstrip("\n")))
                self.cond.notify_all()

    def send(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def events(self, name=None):
        with self.cond:
            found = [json.loads(text[6:]) for _, text in self.lines if text.startswith("EVENT ")]
        return [event for event in found if name is None or event["event"] == name]

    def text(self):
        with self.cond:
            return "\n".join(text for _, text in self.lines)

    def wait_line(self, predicate, timeout, start=0):
        """The first (time, line) from index `start` on that satisfies predicate, else None."""
        deadline = time.monotonic() + timeout
        with self.cond:
            while True:
                for entry in self.lines[start:]:
                    if predicate(entry[1]):
                        return entry
                remaining = deadline - time.monotonic()
                if remaining <= 0:
                    return None
                self.cond.wait(remaining)

    def wait_event(self, name, timeout=30.0, start=0, **fields):
        def matches(text):
            if not text.startswith("EVENT "):
                return False
            event = json.loads(text[6:])
            return event["event"] == name and all(event.get(k) == v for k, v in fields.items())
        entry = self.wait_line(matches, timeout, start)
        return json.loads(entry[1][6:]) if entry else None

    def mark(self):
        with self.cond:
            return len(self.lines)

    def stop(self):
        """Ends the program through end of input; its exit code."""
        self.process.stdin.close()
        code = stop_process(self.process, 10, terminate=False)
        self.reader.join(timeout=5)
        return code


def request(**command):
    return service_pb2.VideowallRequest(**command)


def source(space, edge, channel):
    return source_id_pb2.SourceId(space_id=space, video_edge_id=edge, channel_id=channel)


OpenWindow = widget_pb2.VideoWidgetUIServiceCommand.OpenWindow
EMPTY = [service_pb2.VideowallResponse(empty=empty_pb2.Empty())]

# command, the service calls it must cause (event, arguments), how its call must end
PROXY_TABLE = [
    ("doorbell call",
     request(doorbell_call_service_command=doorbell_pb2.DoorbellCallServiceCommand(
         incoming_call=doorbell_pb2.DoorbellCallServiceCommand.IncomingCall(
             space_id="space-1", video_edge_id="edge-1", channel_id="ch-1", device_name="Front door"))),
     [("processIncomingCall", ["space-1", "edge-1", "ch-1", "Front door"])], ("finished", EMPTY)),
    ("doorbell call with empty ids",
     request(doorbell_call_service_command=doorbell_pb2.DoorbellCallServiceCommand(
         incoming_call=doorbell_pb2.DoorbellCallServiceCommand.IncomingCall())),
     [("processIncomingCall", ["", "", "", ""])], ("finished", EMPTY)),
    ("doorbell command without a call",
     request(doorbell_call_service_command=doorbell_pb2.DoorbellCallServiceCommand()),
     [], ("finished", EMPTY)),
    ("user settings metric",
     request(user_settings_service_command=settings_pb2.UserSettingsServiceCommand(
         set_user_settings=settings_pb2.UserSettingsServiceCommand.SetUserSettings(
             locale="de_DE", measurement_system=settings_pb2.UserSettingsServiceCommand.SetUserSettings.METRIC))),
     [("setMeasurementSystem", 1), ("setLocale", "de_DE")], ("finished", EMPTY)),
    ("user settings with an unknown measurement system",
     request(user_settings_service_command=settings_pb2.UserSettingsServiceCommand(
         set_user_settings=settings_pb2.UserSettingsServiceCommand.SetUserSettings(
             locale="fr_FR", measurement_system=2))),
     [("setMeasurementSystem", 0), ("setLocale", "fr_FR")], ("finished", EMPTY)),
    ("user settings command without settings",
     request(user_settings_service_command=settings_pb2.UserSettingsServiceCommand()),
     [("setMeasurementSystem", 0), ("setLocale", "")], ("finished", EMPTY)),
    ("cloud command without a configuration",
     request(cloud_service_command=cloud_pb2.CloudServiceCommand()), [], ("finished", [])),
    ("ui settings are acknowledged and not applied",
     request(ui_service_command=ui_pb2.UIServiceCommand(
         set_settings=ui_pb2.UIServiceCommand.SetSettings(language="en", measurement_system="metric"))),
     [], ("finished", EMPTY)),
    ("live window, camera name dropped",
     request(video_widget_ui_service_command=widget_pb2.VideoWidgetUIServiceCommand(open_window=OpenWindow(
         primary_source_id=source("s", "e", "c1"), start_source_id=source("s", "e", "c2"),
         live=widget_pb2.VideoWidgetUIServiceCommand.Live(), camera_name="Hall"))),
     [("openLive", [["s", "e", "c1"], ["s", "e", "c2"]])], ("finished", EMPTY)),
    ("live window without source ids",
     request(video_widget_ui_service_command=widget_pb2.VideoWidgetUIServiceCommand(open_window=OpenWindow(
         live=widget_pb2.VideoWidgetUIServiceCommand.Live()))),
     [("openLive", [["", "", ""], ["", "", ""]])], ("finished", EMPTY)),
    ("archive window, nanoseconds truncated to milliseconds",
     request(video_widget_ui_service_command=widget_pb2.VideoWidgetUIServiceCommand(open_window=OpenWindow(
         primary_source_id=source("s", "e", "c1"), start_source_id=source("s", "e", "c1"),
         archive=widget_pb2.VideoWidgetUIServiceCommand.Archive(
             start_timestamp=timestamp_pb2.Timestamp(seconds=1700000000123, nanos=456999999))))),
     [("openArchive", [["s", "e", "c1"], ["s", "e", "c1"], "1700000000123456"])], ("finished", EMPTY)),
    ("archive window whose start has no millisecond value opens nothing",
     request(video_widget_ui_service_command=widget_pb2.VideoWidgetUIServiceCommand(open_window=OpenWindow(
         primary_source_id=source("s", "e", "c1"), archive=widget_pb2.VideoWidgetUIServiceCommand.Archive(
             start_timestamp=timestamp_pb2.Timestamp(seconds=9223372036854775807))))),
     [], ("finished", EMPTY)),
    ("archive window without a start time",
     request(video_widget_ui_service_command=widget_pb2.VideoWidgetUIServiceCommand(open_window=OpenWindow(
         primary_source_id=source("s", "e", "c1"), archive=widget_pb2.VideoWidgetUIServiceCommand.Archive()))),
     [("openArchive", [["s", "e", "c1"], ["", "", ""], "0"])], ("finished", EMPTY)),
    ("rtsp window without a camera name",
     request(video_widget_ui_service_command=widget_pb2.VideoWidgetUIServiceCommand(open_window=OpenWindow(
         rtsp=widget_pb2.VideoWidgetUIServiceCommand.Rtsp(url="rtsp://10.0.0.5/stream1")))),
     [("openRtsp", ["", "rtsp://10.0.0.5/stream1"])], ("finished", EMPTY)),
    ("ezviz window",
     request(video_widget_ui_service_command=widget_pb2.VideoWidgetUIServiceCommand(open_window=OpenWindow(
         camera_name="Yard", ezviz=widget_pb2.VideoWidgetUIServiceCommand.Ezviz(
             auth_addr="a", open_addr="o", app_id="app", access_token="tok", serial="SN1", channel=3,
             level=4294967295, code="c")))),
     [("openEzviz", ["Yard", ["a", "o", "app", "tok", "SN1", 3, 4294967295, "c"]])], ("finished", EMPTY)),
    ("window without a mode",
     request(video_widget_ui_service_command=widget_pb2.VideoWidgetUIServiceCommand(open_window=OpenWindow())),
     [], ("finished", EMPTY)),
    ("close window",
     request(video_widget_ui_service_command=widget_pb2.VideoWidgetUIServiceCommand(
         close_window=widget_pb2.VideoWidgetUIServiceCommand.CloseWindow())),
     [("closeWindow", None)], ("finished", EMPTY)),
    ("video widget command without a command",
     request(video_widget_ui_service_command=widget_pb2.VideoWidgetUIServiceCommand()), [], ("finished", [])),
    ("open monitor without an id",
     request(monitors_service_command=monitors_pb2.MonitorsServiceCommand(
         open=monitors_pb2.MonitorsServiceCommand.Open())),
     [("openMonitor", [""])], ("finished", EMPTY)),
    ("save and close a monitor",
     request(monitors_service_command=monitors_pb2.MonitorsServiceCommand(
         save_and_close=monitors_pb2.MonitorsServiceCommand.SaveAndClose(monitor_id="140234"))),
     [("saveAndCloseMonitor", ["140234"])], ("finished", EMPTY)),
    ("discard and close with an empty id",
     request(monitors_service_command=monitors_pb2.MonitorsServiceCommand(
         discard_and_close=monitors_pb2.MonitorsServiceCommand.DiscardAndClose(monitor_id=""))),
     [("discardAndCloseMonitor", [""])], ("finished", EMPTY)),
    ("highlight",
     request(monitors_service_command=monitors_pb2.MonitorsServiceCommand(
         highlight=monitors_pb2.MonitorsServiceCommand.Highlight(is_requested=True))),
     [("setHighlightRequested", [True])], ("finished", EMPTY)),
    ("monitors command without a command",
     request(monitors_service_command=monitors_pb2.MonitorsServiceCommand()), [], ("finished", EMPTY)),
    ("cancel direct exports",
     request(direct_export_service_command=export_pb2.DirectExportServiceCommand(
         cancel_direct_archive_exports=export_pb2.DirectExportServiceCommand.CancelDirectArchiveExports())),
     [("cancelDirectExports", None)], ("finished", EMPTY)),
    ("show download manager",
     request(direct_export_service_command=export_pb2.DirectExportServiceCommand(
         show_download_manager=export_pb2.DirectExportServiceCommand.ShowDownloadManager())),
     [], ("finished", EMPTY)),
    ("unknown crash type",
     request(simulate_crash_command=crash_pb2.SimulateCrashCommand(crash_type=7)), [], ("finished", [])),
    ("live stream command without a command",
     request(live_stream_service_command=live_pb2.LiveStreamServiceCommand()),
     [("subscribe", [["", "", ""], "", False, 0, False, False])], ("finished", [])),
    ("an empty request", request(), [], ("cancelled", [])),
]

SERVICE_EVENTS = {"processIncomingCall", "setMeasurementSystem", "setLocale", "openLive", "openArchive",
                  "openRtsp", "openEzviz", "closeWindow", "openMonitor", "saveAndCloseMonitor",
                  "discardAndCloseMonitor", "setHighlightRequested", "cancelDirectExports", "setConfiguration",
                  "subscribe"}


class LinkTestBase(unittest.TestCase):
    server_options = SERVER_OPTIONS

    def start_server(self, fake=None):
        self.fake = fake or FakeDesktop()
        self.server = grpc.server(futures.ThreadPoolExecutor(max_workers=CALLS + 64), options=self.server_options)
        service_pb2_grpc.add_VideowallServiceServicer_to_server(self.fake, self.server)
        port = self.server.add_secure_port(self.bind_address(), self.credentials())
        self.assertNotEqual(port, 0)
        self.server.start()
        return port

    def setUp(self):
        self.start_server()
        self.start_host()

    def start_host(self, environment=None, prefix=()):
        """`prefix` is a command that runs the program given behind it."""
        # A runtime folder of its own, for what the link leaves there when it is ended (its relay's socket).
        runtime = tempfile.TemporaryDirectory()
        self.addCleanup(runtime.cleanup)
        self.host = Host(self.target, dict(environment or {}, XDG_RUNTIME_DIR=runtime.name), prefix)
        self.addCleanup(self.stop_host)
        self.addCleanup(lambda: self.server.stop(0))

    def stop_host(self):
        """The link shuts down cleanly at the end of every test, without a sanitizer report."""
        self.assertEqual(self.host.stop(), getattr(self, "expected_exit", 0), self.host.text()[-3000:])
        self.assertNotIn("Sanitizer", self.host.text())

    def wait_for_all_calls(self, fake=None):
        fake = fake or self.fake
        self.assertTrue(wait_until(lambda: fake.open_calls == CALLS, START_SECONDS),
                        f"{fake.open_calls} calls open\n{self.host.text()[-3000:]}")

    def push(self, command, timeout=30.0):
        self.fake.commands.put(command)
        return self.fake.outcomes.get(timeout=timeout)


class SharedLinkTests:
    """Run over each transport."""

    def test_receivers_handshake_and_first_state(self):
        self.wait_for_all_calls()
        # The first report comes without any change.
        self.assertTrue(wait_until(lambda: self.fake.states, START_SECONDS), "no state report")
        # Nothing more may happen over this span: no call opened again, no second handshake, no
        # report without a change.
        time.sleep(1.5)
        self.assertEqual(self.fake.open_calls, CALLS)
        self.assertEqual(self.fake.started_calls, CALLS)
        self.assertEqual(len(self.fake.init_times), 1)
        first_state = self.fake.states[0][1]
        self.assertEqual(first_state, service_pb2.VideowallState())
        self.assertEqual(len(self.fake.states), 1, "a state without a change")
        self.assertIsNotNone(self.host.wait_event("connected", value=True))
        self.assertIn("desktop_ipc_service: connect to " + self.target, self.host.text())

    def test_proxy_commands(self):
        self.wait_for_all_calls()
        for name, command, calls, (ending, answers) in PROXY_TABLE:
            with self.subTest(name):
                mark = self.host.mark()
                outcome = self.push(command)
                self.assertEqual(outcome, (ending, answers))
                # The service calls happen before the answer; a marker command after the outcome
                # flushes any further output of the host.
                self.host.send("exports 0")
                self.assertIsNotNone(self.host.wait_event("done", start=mark, command="exports"))
                seen = [(e["event"], e.get("args", e.get("value"))) for e in self.host.events()[0:]
                        if e["event"] in SERVICE_EVENTS]
                before = [(e["event"], e.get("args", e.get("value")))
                          for e in self._events_before(mark) if e["event"] in SERVICE_EVENTS]
                self.assertEqual(seen[len(before):], calls)

    def _events_before(self, mark):
        with self.host.cond:
            return [json.loads(t[6:]) for _, t in self.host.lines[:mark] if t.startswith("EVENT ")]

    def test_requests_of_the_video_wall(self):
        self.wait_for_all_calls()
        self.host.send("openSpace space-7")
        self.assertEqual(self.fake.unary.get(timeout=30), ("openSpace", service_pb2.OpenSpaceRequest(space_id="space-7")))
        self.assertIsNotNone(self.host.wait_event("openSpaceDone"))
        self.host.send("openVideoEdgeSettings sp ed ch")
        self.assertEqual(self.fake.unary.get(timeout=30),
                         ("openVideoEdgeSettings", service_pb2.OpenVideoEdgeSettingsRequest(
                             space_id="sp", video_edge_id="ed", channel_id="ch")))
        self.host.send("fetchTabs")
        self.assertEqual(self.fake.unary.get(timeout=30)[0], "fetchTabs")
        self.assertEqual(self.host.wait_event("fetchTabsDone")["tabs"], 2)


class UnixSocketLink(LinkTestBase, SharedLinkTests):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.addCleanup(self.directory.cleanup)
        self.target = "unix:" + os.path.join(self.directory.name, "videowall.sock")
        super().setUp()

    def bind_address(self):
        return self.target

    def credentials(self):
        return grpc.local_server_credentials(grpc.LocalConnectionType.UDS)

    def test_failed_fetch_tabs_is_reported_as_a_failure(self):
        self.wait_for_all_calls()
        self.fake.fetch_tabs_failure = (grpc.StatusCode.UNAVAILABLE, "desktop is busy")
        self.host.send("fetchTabs")
        done = self.host.wait_event("fetchTabsDone")
        self.assertEqual(done, {"event": "fetchTabsDone", "ok": False, "error": "desktop is busy"})
        self.assertIn("desktop_ipc_service: Desktop IPC service fetchTabs failed with status: UNAVAILABLE "
                      "desktop is busy", self.host.text())

    def test_simulated_crash_aborts_without_an_answer(self):
        self.wait_for_all_calls()
        self.expected_exit = -6  # SIGABRT
        self.fake.commands.put(request(simulate_crash_command=crash_pb2.SimulateCrashCommand()))
        self.host.process.wait(timeout=10)
        self.assertEqual(self.fake.outcomes.get(timeout=30), ("cancelled", []))
        self.assertIn("simulated crash requested", self.host.text())

    def test_failure_after_the_answer_is_logged_by_the_receiver(self):
        self.wait_for_all_calls()
        self.fake.commands.put((request(monitors_service_command=monitors_pb2.MonitorsServiceCommand(
            highlight=monitors_pb2.MonitorsServiceCommand.Highlight(is_requested=True))),
            (grpc.StatusCode.ABORTED, "desktop refused")))
        self.assertEqual(self.fake.outcomes.get(timeout=30), ("aborted", EMPTY))
        self.assertIsNotNone(self.host.wait_event("setHighlightRequested"))
        self.assertIsNotNone(self.host.wait_line(
            lambda line: line == "desktop_ipc_service: Error in receiver desktop refused", 30))
        self.assertTrue(wait_until(lambda: self.fake.started_calls == CALLS + 1, 30))

    def test_requests_without_a_channel_fail_with_their_prefix(self):
        self.wait_for_all_calls()
        self.host.send("hostname " + self.target)
        self.assertIsNotNone(self.host.wait_event("done", command="hostname"))
        self.assertEqual(self.host.text().count("connect to"), 1)
        self.host.send("hostname")
        self.assertTrue(wait_until(lambda: self.fake.open_calls == 0, 30))
        self.host.send("fetchTabs")
        self.assertEqual(self.host.wait_event("fetchTabsDone")["error"], "Channel is not set")
        self.host.send("openSpace s")
        self.assertIsNotNone(self.host.wait_event("openSpaceDone"))
        text = self.host.text()
        self.assertIn("Desktop IPC service fetchTabs failed with status: UNKNOWN Channel is not set", text)
        self.assertIn("Desktop IPC service openSpace failed with status: UNKNOWN Channel is not set", text)
        self.assertIn("desktop_ipc_service: connect to \n", text + "\n")

    def test_cloud_configuration_arrives_and_secrets_stay_out_of_the_log(self):
        self.wait_for_all_calls()
        context = session_context_pb2.SessionContext(user_id="user-42")
        outcome = self.push(request(cloud_service_command=cloud_pb2.CloudServiceCommand(
            set_configuration=cloud_pb2.CloudServiceCommand.SetConfiguration(
                cloud_hostname="cloud.example:443", metadata={"authorization": SECRET, "x-session": SECRET + "2"},
                use_ssl=True, session_context=context))))
        self.assertEqual(outcome, ("finished", EMPTY))
        event = self.host.wait_event("setConfiguration")
        self.assertEqual(event["hostname"], "cloud.example:443")
        self.assertEqual(event["metadataLengths"], {"authorization": len(SECRET), "x-session": len(SECRET) + 1})
        self.assertTrue(event["useSsl"])
        self.assertEqual(json.loads(event["sessionContext"]), {"userId": "user-42"})
        text = self.host.text()
        self.assertIn("Received message", text)
        self.assertIn("authorization", text)
        self.assertNotIn(SECRET, text)

    def test_ezviz_secrets_stay_out_of_the_log(self):
        self.wait_for_all_calls()
        outcome = self.push(request(video_widget_ui_service_command=widget_pb2.VideoWidgetUIServiceCommand(
            open_window=OpenWindow(camera_name="Yard", ezviz=widget_pb2.VideoWidgetUIServiceCommand.Ezviz(
                auth_addr="a", open_addr="o", app_id="app", access_token="PLANTED-SECRET-1", serial="SN1",
                channel=3, code="PLANTED-SECRET-2")))))
        self.assertEqual(outcome, ("finished", EMPTY))
        self.host.wait_event("openEzviz")
        # The host's own event lines hand the fields to this test; the log lines are the rest.
        log = "\n".join(line for line in self.host.text().splitlines() if not line.startswith("EVENT "))
        self.assertIn("Received message", log)
        for visible in ("access_token: ", "code: ", 'serial: "SN1"'):
            self.assertIn(visible, log)
        self.assertNotIn("PLANTED-SECRET", log)

    def test_burst_of_state_changes_is_merged(self):
        self.wait_for_all_calls()
        self.assertTrue(wait_until(lambda: len(self.fake.states) == 1, START_SECONDS))
        # Pacing only: the burst starts past the first report's pause; merged it is either way.
        time.sleep(0.5)
        start = time.monotonic()
        self.host.send("monitors 10")
        # The burst's last change lists ten monitors; a report for each change would all be in by then.
        self.assertTrue(wait_until(lambda: len(self.fake.states[-1][1].monitors) == 10, START_SECONDS),
                        [s for _, s in self.fake.states])
        states = [(t, s) for t, s in self.fake.states if t >= start]
        self.assertGreaterEqual(len(states), 1)
        self.assertLessEqual(len(states), 2, [s for _, s in states])
        final = states[-1][1]
        self.assertEqual(len(final.monitors), 10)
        self.assertEqual(final.monitors[3], service_pb2.VideowallState.Monitor(
            id="3", name="Screen 3", is_window_opened=False, has_unsaved_changes=True))
        # Changes spaced wider than the pause each get their own report, the export flag included.
        self.host.send("exports 1")
        self.assertTrue(wait_until(lambda: self.fake.states[-1][1].has_running_exports, 10))
        self.assertIn("send state", self.host.text())

    def test_connected_follows_the_desktop_application(self):
        self.wait_for_all_calls()
        self.assertIsNotNone(self.host.wait_event("connected", value=True))
        mark = self.host.mark()
        self.server.stop(0)
        self.assertIsNotNone(self.host.wait_event("connected", timeout=10, start=mark, value=False))
        self.assertIsNotNone(self.host.wait_line(lambda line: "Error in receiver" in line, 5, mark))
        mark = self.host.mark()
        self.start_server()
        self.assertIsNotNone(self.host.wait_event("connected", timeout=30, start=mark, value=True),
                             self.host.text()[-2000:])
        self.wait_for_all_calls()
        # The desktop application there may be another one (restarted on the same address): it learns
        # of the video wall as the first did, by the handshake and a state report.
        self.assertTrue(wait_until(lambda: len(self.fake.init_times) == 1 and len(self.fake.states) == 1, 30),
                        (self.fake.init_times, self.fake.states, self.host.text()[-2000:]))
        outcome = self.push(request(monitors_service_command=monitors_pb2.MonitorsServiceCommand(
            highlight=monitors_pb2.MonitorsServiceCommand.Highlight(is_requested=False))))
        self.assertEqual(outcome, ("finished", EMPTY))

    def test_an_absent_desktop_application_makes_a_readable_log(self):
        self.wait_for_all_calls()
        mark = self.host.mark()
        stopped = time.monotonic()
        self.server.stop(0)
        self.assertIsNotNone(self.host.wait_line(lambda line: "Error in receiver" in line, 10, mark))
        # Every one of the calls fails each second from here on; a few seconds show the rate.
        time.sleep(3)
        elapsed = time.monotonic() - stopped
        lines = self.host.text().splitlines()[mark:]
        critical = [line for line in lines if "Error in receiver" in line or "Error in state updater" in line]
        unavailable = [line for line in lines if "UNAVAILABLE" in line and "Error: " in line]
        self.assertLessEqual(len(critical), elapsed + 1, "\n".join(critical))
        self.assertLessEqual(len(unavailable), elapsed + 1, "\n".join(unavailable))
        self.assertTrue(any("more failures of the link's calls left out of the log" in line for line in lines))

    def test_new_address_restarts_the_link(self):
        self.wait_for_all_calls()
        first = self.fake
        first_server = self.server
        self.addCleanup(lambda: first_server.stop(0))
        other = os.path.join(self.directory.name, "other.sock")
        self.target = "unix:" + other
        self.start_server()
        self.host.send("hostname " + self.target)
        self.wait_for_all_calls()
        self.assertTrue(wait_until(lambda: first.open_calls == 0, 30))
        self.assertTrue(wait_until(lambda: len(self.fake.init_times) == 1 and len(self.fake.states) == 1, 30))


class TcpLink(LinkTestBase, SharedLinkTests):
    def setUp(self):
        self.port = None
        super().setUp()

    def start_server(self, fake=None):
        self.port = super().start_server(fake)
        self.target = f"127.0.0.1:{self.port}"
        return self.port

    def bind_address(self):
        return f"127.0.0.1:{self.port or 0}"

    def credentials(self):
        return grpc.local_server_credentials(grpc.LocalConnectionType.LOCAL_TCP)


class InitRetries(UnixSocketLink):
    """Five failed handshakes, 5 s apart, then the final message; the link stays up."""

    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.addCleanup(self.directory.cleanup)
        self.target = "unix:" + os.path.join(self.directory.name, "videowall.sock")
        fake = FakeDesktop()
        fake.init_failure = (grpc.StatusCode.UNAVAILABLE, "not ready yet")
        self.start_server(fake)
        self.start_host()

    def test_retry_sequence(self):
        # The retries alone take 20 s; the host's own start can take many seconds in a sanitizer build.
        final = self.host.wait_line(lambda line: "Failed to initialize communication with desktop" in line, 60)
        self.assertIsNotNone(final, self.host.text()[-2000:])
        times = self.fake.init_times
        self.assertEqual(len(times), 5)
        gaps = [b - a for a, b in zip(times, times[1:])]
        for gap in gaps:
            self.assertGreater(gap, 4.9)
            self.assertLess(gap, 6.5)
        text = self.host.text()
        for attempt in range(1, 6):
            self.assertIn(f"desktop_ipc_service: Failed to send InitRequest. Retry {attempt} of 5 Message: "
                          "not ready yet", text)
        self.assertIn("desktop_ipc_service: Failed to initialize communication with desktop", text)
        # No sixth handshake over this span.
        time.sleep(1.5)
        self.assertEqual(len(self.fake.init_times), 5)
        self.assertEqual(self.fake.open_calls, CALLS)
        outcome = self.push(request(direct_export_service_command=export_pb2.DirectExportServiceCommand()))
        self.assertEqual(outcome, ("finished", EMPTY))


for name in [n for n in dir(InitRetries) if n.startswith("test_") and n != "test_retry_sequence"]:
    setattr(InitRetries, name, None)


class KeepAliveBase(UnixSocketLink):
    """The link pings on an idle connection. Here it pings every second instead of every 5.5 minutes
    (the harness shortens the interval), so that a server which refuses such pings, as gRPC's default
    server does after two strikes, drops the link within seconds."""

    PING_MS = 1000
    WATCH_SECONDS = 12

    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.addCleanup(self.directory.cleanup)
        self.target = "unix:" + os.path.join(self.directory.name, "videowall.sock")
        self.start_server()
        self.start_host({"DESKTOP_LINK_KEEPALIVE_MS": str(self.PING_MS)})

    def watch_idle_link(self):
        self.wait_for_all_calls()
        self.assertIsNotNone(self.host.wait_event("connected", value=True))
        time.sleep(self.WATCH_SECONDS)


class KeepAlive(KeepAliveBase):
    server_options = [
        ("grpc.keepalive_permit_without_calls", 1),
        ("grpc.http2.min_ping_interval_without_data_ms", 500),
        ("grpc.http2.max_pings_without_data", 0),
    ]

    def test_link_stays_up_past_keepalive_pings(self):
        self.watch_idle_link()
        self.assertEqual(self.host.events("connected"), [{"event": "connected", "value": True}])
        self.assertEqual(self.fake.open_calls, CALLS)
        self.assertEqual(self.fake.started_calls, CALLS, "calls were dropped and opened again")
        self.assertNotIn("Error in receiver", self.host.text())


class KeepAliveStrictServer(KeepAliveBase):
    """The control: the same watch on a server with gRPC's default ping policy sees the link drop."""

    server_options = []

    def test_default_server_drops_a_pinging_link(self):
        self.watch_idle_link()
        dropped = self.fake.started_calls > CALLS or {"event": "connected", "value": False} in self.host.events("connected")
        self.assertTrue(dropped, "the default server kept the link: the keep-alive test proves nothing")


for suite, kept in [(KeepAlive, "test_link_stays_up_past_keepalive_pings"),
                    (KeepAliveStrictServer, "test_default_server_drops_a_pinging_link")]:
    for name in [n for n in dir(suite) if n.startswith("test_") and n != kept]:
        setattr(suite, name, None)


if __name__ == "__main__":
    unittest.main(argv=sys.argv, verbosity=2)
