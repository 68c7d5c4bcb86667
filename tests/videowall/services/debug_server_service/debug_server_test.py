"""A debugging client asks the video wall's debug server (the debug_server_host program, fed streams)
for timeline dumps over local TCP credentials on loopback and checks the replies.

Usage: debug_server_test.py HOST_PROGRAM GENERATED_PYTHON_DIR [unittest arguments]"""

import ipaddress
import json
import os
import socket
import subprocess
import sys
import threading
import time
import unittest

HOST = sys.argv.pop(1)
GENERATED = sys.argv.pop(1)
sys.path.insert(0, GENERATED)

from process_sockets import socket_inodes  # noqa: E402
from waiting import wait_until  # noqa: E402
import grpc  # noqa: E402
from google.protobuf import timestamp_pb2  # noqa: E402

from orvo.desktop.videowall.v1.debug import service_pb2, service_pb2_grpc  # noqa: E402

# The streaming client's values: timeline update types, player states, connection errors.
NONE, MERGE, REPLACE = 0, 1, 2
PS_PLAYING, PS_PAUSED = 1, 2
K_UNKNOWN, K_BAD_REQUEST, K_PERMISSION_DENIED, K_NOT_FOUND, K_OFFLINE, K_STREAMS_LIMIT = range(6)
# Activity kind masks: bit 1 << kind (offline 0, motion 2, vehicle 3, pet 4, person 5).
OFFLINE, MOTION, VEHICLE, PET, PERSON = 1, 4, 8, 16, 32

LISTS = ("video_items", "offline_items", "vehicle_items", "human_items", "animal_items", "motion_items")
# One of the six lists carries items; the other five are empty.
EMPTY_LISTS = {name: [] for name in LISTS}


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def bits(*indexes, length=None):
    """The per-second array as the host takes it: bit 0 set at the given indexes."""
    size = length if length is not None else max(indexes) + 1
    return "".join("01" if index in indexes else "00" for index in range(size)) or "-"


def items(reply):
    return {name: [(item.start.seconds, item.end.seconds) for item in getattr(reply.timeline, name)]
            for name in LISTS}


def request(channel="c", edge="e", space="s", main=True, start=1000, end=1100):
    return service_pb2.DumpTimelineRequest(space_id=space, video_edge_id=edge, channel_id=channel, main=main,
                                           start_time=timestamp_pb2.Timestamp(seconds=start),
                                           end_time=timestamp_pb2.Timestamp(seconds=end))


def listening_addresses(pid, port):
    """The local addresses of the TCP sockets that the process pid holds listening on the port, from the
    kernel's tables: another process's listener on that port (a test beside this one) is not the
    server's."""
    own = socket_inodes(pid)
    addresses = []
    for table, family in (("/proc/net/tcp", socket.AF_INET), ("/proc/net/tcp6", socket.AF_INET6)):
        try:
            with open(table) as lines:
                next(lines)
                for line in lines:
                    fields = line.split()
                    local, state, inode = fields[1], fields[3], fields[9]
                    address, port_hex = local.split(":")
                    if state != "0A" or int(port_hex, 16) != port or inode not in own:
                        continue
                    raw = bytes.fromhex(address)
                    # The kernel writes each 32-bit word in host (little-endian) order.
                    raw = b"".join(raw[i:i + 4][::-1] for i in range(0, len(raw), 4))
                    addresses.append(socket.inet_ntop(family, raw))
        except FileNotFoundError:
            pass
    return addresses


class DebugServer(unittest.TestCase):
    host_arguments = ()

    def setUp(self):
        self.port = free_port()
        self.start_host()
        self.assertTrue(wait_until(lambda: f"Server started on {self.port}" in self.log(), 30), self.log()[-2000:])
        self.channel = grpc.secure_channel(f"localhost:{self.port}",
                                           grpc.local_channel_credentials(grpc.LocalConnectionType.LOCAL_TCP))
        self.addCleanup(self.channel.close)
        self.stub = service_pb2_grpc.DebugServiceStub(self.channel)

    def start_host(self):
        self.output = []
        self.commands = 0
        env = dict(os.environ, QT_LOGGING_RULES="debug_server_service.debug=true\ndump_timeline_handler.debug=true")
        self.host = subprocess.Popen([HOST, str(self.port), *self.host_arguments], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, bufsize=1, env=env)
        self.reader = threading.Thread(target=lambda: self.output.extend(self.host.stdout), daemon=True)
        self.reader.start()
        self.addCleanup(self.stop_host)

    def stop_host(self):
        if not self.host.stdin.closed:
            self.host.stdin.close()
        try:
            self.assertEqual(self.host.wait(timeout=30), 0, self.log()[-3000:])
        finally:
            if self.host.poll() is None:
                self.host.kill()
            self.reader.join(timeout=5)
            self.host.stdout.close()

    def log(self):
        return "".join(self.output)

    def send(self, line):
        """Sends a line to the host and waits until it has been carried out."""
        self.host.stdin.write(line + "\n")
        self.host.stdin.flush()
        self.commands += 1
        self.assertTrue(wait_until(lambda: self.log().count('"event":"done"') >= self.commands, 30),
                        self.log()[-2000:])

    def streams(self):
        self.send("streams")
        events = [json.loads(line[len("EVENT "):]) for line in self.log().splitlines() if line.startswith("EVENT ")]
        return [event for event in events if event["event"] == "streams"][-1]["streams"]

    def streams_of(self, channel):
        """Waits for the video and activity streams of the channel's dump; their numbers."""
        found = []

        def both():
            found[:] = [index for index, stream in enumerate(self.streams()) if stream["channelId"] == channel]
            return len(found) == 2

        self.assertTrue(wait_until(both, 30), self.log()[-2000:])
        streams = self.streams()
        video, activity = sorted(found, key=lambda index: not streams[index]["video"])
        return video, activity

    def dump(self, **fields):
        return self.stub.DumpTimeline.future(request(**fields), timeout=30)


class Dumps(DebugServer):
    def test_both_streams_are_asked_for_as_the_request_says(self):
        for main, stream_type, channel in ((True, 1, "main"), (False, 2, "sub")):
            with self.subTest(main=main):
                call = self.dump(channel=channel, edge="edge", space="space", main=main, start=1000, end=1100)
                video, activity = self.streams_of(channel)
                streams = self.streams()
                common = {"id": "", "channelId": channel, "videoEdgeId": "edge", "spaceId": "space",
                          "streamType": stream_type, "audio": False, "live": False, "archiveFrom": 1000,
                          "archiveTo": 1100, "positionUpdateInterval": 1000, "held": True}
                self.assertEqual({key: streams[video][key] for key in common}, common)
                self.assertEqual({key: streams[activity][key] for key in common}, common)
                self.assertEqual((streams[video]["video"], streams[video]["metadata"]), (True, 0))
                self.assertEqual((streams[activity]["video"], streams[activity]["metadata"]), (False, 2))
                self.assertEqual((streams[video]["forceRequests"], streams[activity]["forceRequests"]), (1, 0))

                # Seconds 3 to 5 after 1000 are recorded; the activity timeline has seconds, so its
                # range is played, and the pause that follows ends the activity.
                self.send(f"timeline {video} {REPLACE} 1000 {bits(3, 4, 5, length=8)}")
                self.send(f"timeline {activity} {REPLACE} 1000 {bits(0)}")
                self.assertEqual(self.streams()[activity]["playRanges"], [[1000000, 1100000, 0, False]])
                self.send(f"status {activity} {PS_PLAYING}")
                self.assertFalse(call.done())
                self.send(f"status {activity} {PS_PAUSED}")
                reply = call.result()
                self.assertEqual(items(reply), dict(EMPTY_LISTS, video_items=[(1003, 1006)]))
                # Both streams are let go once the dump is complete.
                self.assertTrue(wait_until(lambda: not any(s["held"] for s in self.streams()
                                                           if s["channelId"] == channel), 30))

    def test_only_the_first_replace_timeline_of_the_video_counts(self):
        call = self.dump()
        video, activity = self.streams_of("c")
        self.send(f"timeline {video} {MERGE} 2000 {bits(0, 1, 2)}")
        self.send(f"timeline {video} {NONE} 2000 {bits(0, 1, 2)}")
        self.send(f"timeline {video} {REPLACE} 2000 {bits(0)}")
        self.send(f"timeline {video} {REPLACE} 2000 {bits(5, 6)}")
        # An activity timeline without seconds has nothing to play: the dump is complete at once.
        self.send(f"timeline {activity} {REPLACE} 2000 -")
        reply = call.result()
        self.assertEqual(items(reply), dict(EMPTY_LISTS, video_items=[(2000, 2001)]))
        self.assertEqual(self.streams()[activity].get("playRanges", []), [])

    def test_activity_lists_follow_the_recordings_and_the_buffers(self):
        call = self.dump(start=980, end=1100)
        video, activity = self.streams_of("c")
        # Recorded: [1000, 1100). Motion ends at 1050 s after 10 s, a person at 1020 s after 2 s;
        # each is widened by 5 s before and 4 s after. The camera was offline for [985, 990).
        self.send(f"timeline {video} {REPLACE} 1000 {bits(*range(100))}")
        self.send(f"timeline {activity} {REPLACE} 980 {bits(0)}")
        self.send(f"activity {activity} {MOTION}:1050000:10000 {PERSON}:1020000:2000")
        self.send(f"activity {activity} {OFFLINE}:990000:5000")
        self.send(f"status {activity} {PS_PAUSED}")
        self.assertEqual(items(call.result()), dict(EMPTY_LISTS, video_items=[(1000, 1100)],
                                                    motion_items=[(1035, 1054)], human_items=[(1013, 1024)],
                                                    offline_items=[(985, 990)]))

    def test_an_activity_longer_than_its_time_starts_at_zero(self):
        call = self.dump(start=0, end=10)
        video, activity = self.streams_of("c")
        self.send(f"timeline {video} {REPLACE} 0 {bits(*range(10))}")
        self.send(f"timeline {activity} {REPLACE} 0 {bits(0)}")
        # Ends at 0.5 s after 1 s: [0, 1), widened within the recording to [0, 5).
        self.send(f"activity {activity} {MOTION}:500:1000")
        self.send(f"status {activity} {PS_PAUSED}")
        self.assertEqual(items(call.result()), dict(EMPTY_LISTS, video_items=[(0, 10)], motion_items=[(0, 5)]))

    def test_an_empty_range_gives_a_timeline_of_six_empty_lists(self):
        call = self.dump(start=500, end=500)
        video, activity = self.streams_of("c")
        self.send(f"timeline {video} {REPLACE} 500 -")
        self.send(f"timeline {activity} {REPLACE} 500 -")
        reply = call.result()
        self.assertEqual(reply.WhichOneof("result"), "timeline")
        self.assertEqual(items(reply), EMPTY_LISTS)

    def test_a_connection_error_of_the_video_stream_is_the_reply(self):
        cases = ((K_UNKNOWN, "unknown"), (K_BAD_REQUEST, "bad_request"), (K_PERMISSION_DENIED, "permission_denied"),
                 (K_NOT_FOUND, "video_edge_not_found"), (K_OFFLINE, "video_edge_is_offline"),
                 (K_STREAMS_LIMIT, "unknown"))
        for code, kind in cases:
            with self.subTest(code=code):
                channel = f"error{code}"
                call = self.dump(channel=channel)
                video, activity = self.streams_of(channel)
                # What was collected before is dropped.
                self.send(f"timeline {video} {REPLACE} 1000 {bits(1)}")
                self.send(f"error {video} {code}")
                reply = call.result()
                self.assertEqual(reply.WhichOneof("result"), "error")
                self.assertEqual(reply.error.WhichOneof("type"), kind)

    def test_a_request_without_a_video_edge_is_a_bad_request_at_once(self):
        for fields in ({"edge": ""}, {"channel": ""}):
            with self.subTest(**fields):
                reply = self.dump(**fields).result()
                self.assertEqual(reply.error.WhichOneof("type"), "bad_request")

    def test_two_dumps_are_answered_independently(self):
        first = self.dump(channel="first")
        second = self.dump(channel="second")
        first_video, first_activity = self.streams_of("first")
        second_video, second_activity = self.streams_of("second")
        self.send(f"timeline {second_video} {REPLACE} 3000 {bits(1)}")
        self.send(f"timeline {second_activity} {REPLACE} 3000 -")
        self.assertEqual(items(second.result()), dict(EMPTY_LISTS, video_items=[(3001, 3002)]))
        self.assertFalse(first.done())
        self.send(f"timeline {first_video} {REPLACE} 4000 {bits(2)}")
        self.send(f"timeline {first_activity} {REPLACE} 4000 -")
        self.assertEqual(items(first.result()), dict(EMPTY_LISTS, video_items=[(4002, 4003)]))

    def test_a_deadline_or_a_cancel_ends_the_call_without_a_reply(self):
        for way in ("deadline", "cancel"):
            with self.subTest(way=way):
                dtors = self.log().count("dtor")
                if way == "deadline":
                    call = self.stub.DumpTimeline.future(request(channel=way), timeout=1)
                else:
                    call = self.dump(channel=way)
                video, activity = self.streams_of(way)
                if way == "cancel":
                    self.assertTrue(call.cancel())
                    with self.assertRaises(grpc.FutureCancelledError):
                        call.result()
                else:
                    with self.assertRaises(grpc.RpcError) as failure:
                        call.result()
                    self.assertEqual(failure.exception.code(), grpc.StatusCode.DEADLINE_EXCEEDED)
                # The handler is gone and its streams are let go.
                self.assertTrue(wait_until(lambda: self.log().count("dtor") > dtors, 30), self.log()[-2000:])
                self.assertTrue(wait_until(lambda: not self.streams()[video]["held"]
                                           and not self.streams()[activity]["held"], 30))

    def test_shutdown_with_a_dump_in_flight_ends_the_call(self):
        call = self.dump()
        self.streams_of("c")
        started = time.monotonic()
        self.send("shutdown")
        self.assertLess(time.monotonic() - started, 10)
        with self.assertRaises(grpc.RpcError):
            call.result()
        log = self.log()
        self.assertLess(log.index("join"), log.index("shutdown done"))
        self.assertIn("run finished", log)
        # The handler goes within shutdown, while the streaming service it lets its streams go to exists.
        self.assertIn("dtor", log[log.index("join"):log.index("shutdown done")])

    def test_the_server_listens_on_loopback_only(self):
        addresses = listening_addresses(self.host.pid, self.port)
        self.assertTrue(addresses)
        # An IPv4 address bound through a dual-stack socket shows as v4-mapped.
        loopback = [ipaddress.ip_address(address) for address in addresses]
        self.assertTrue(all(a.is_loopback or (a.version == 6 and a.ipv4_mapped and a.ipv4_mapped.is_loopback)
                            for a in loopback), addresses)


class WithoutStreamingService(DebugServer):
    host_arguments = ("no-streaming",)

    def test_a_dump_is_a_bad_request_at_once(self):
        reply = self.dump().result()
        self.assertEqual(reply.error.WhichOneof("type"), "bad_request")
        # The handler goes after its reply is sent: on a busy machine its line can follow the reply.
        self.assertTrue(wait_until(lambda: "dtor" in self.log(), 30), self.log()[-2000:])


class PortTaken(unittest.TestCase):
    def test_a_taken_port_is_logged_and_the_host_runs_on(self):
        port = free_port()
        blockers = []
        for family, address in ((socket.AF_INET, "127.0.0.1"), (socket.AF_INET6, "::1")):
            try:
                blocker = socket.socket(family)
                blocker.bind((address, port))
                blocker.listen()
                blockers.append(blocker)
            except OSError:
                pass
        self.assertTrue(blockers)
        try:
            env = dict(os.environ, QT_LOGGING_RULES="debug_server_service.debug=true")
            host = subprocess.Popen([HOST, str(port)], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                    stderr=subprocess.STDOUT, text=True, bufsize=1, env=env)
            output = []
            reader = threading.Thread(target=lambda: output.extend(host.stdout), daemon=True)
            reader.start()
            try:
                self.assertTrue(wait_until(lambda: "Failed to start server" in "".join(output), 30), "".join(output))
                # Still running, and still answering its input.
                host.stdin.write("streams\n")
                host.stdin.flush()
                self.assertTrue(wait_until(lambda: '"event":"done"' in "".join(output), 30), "".join(output))
                host.stdin.close()
                self.assertEqual(host.wait(timeout=30), 0, "".join(output))
                self.assertNotIn("Server started", "".join(output))
            finally:
                if host.poll() is None:
                    host.kill()
                reader.join(timeout=5)
                host.stdout.close()
        finally:
            for blocker in blockers:
                blocker.close()


if __name__ == "__main__":
    unittest.main()
