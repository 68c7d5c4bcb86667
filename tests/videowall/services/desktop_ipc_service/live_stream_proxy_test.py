"""The live-stream proxy of the desktop link, driven by the fake desktop application: subscriptions
stream frames through shared memory (read back here from the segment itself), figures, motion and the
sleeping state, and end with any further message on their call.

Usage: live_stream_proxy_test.py HOST_PROGRAM GENERATED_PYTHON_DIR [unittest arguments]"""

import ctypes
import os
import queue
import shutil
import struct
import subprocess
import sys
import threading
import unittest

import desktop_link_test as link  # takes HOST_PROGRAM and GENERATED_PYTHON_DIR off the arguments

import grpc  # noqa: E402

from orvo.desktop.videowall.v1.ipc import live_stream_service_command_pb2 as live_pb2  # noqa: E402

SHM_DIR = "/dev/shm"
PROTO_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "proto")


class Session:
    """One receiveRequest call that carries a live-stream command and stays open while the test talks on it."""

    def __init__(self, command):
        self.first = command
        self.to_send = queue.Queue()
        self.answers = queue.Queue()
        self.done = threading.Event()
        self.ending = None

    def next_answer(self, timeout=5.0):
        return self.answers.get(timeout=timeout).live_stream_service_response

    def no_answer(self, wait=0.4):
        try:
            answer = self.answers.get(timeout=wait)
        except queue.Empty:
            return True
        raise AssertionError(f"unexpected answer {answer}")


class LiveDesktop(link.FakeDesktop):
    def serve(self, item, request_iterator, context):
        if not isinstance(item, Session):
            yield from super().serve(item, request_iterator, context)
            return
        yield item.first

        def read(session=item):
            try:
                for answer in request_iterator:
                    session.answers.put(answer)
                session.ending = "finished"
            except grpc.RpcError:
                session.ending = "cancelled"
            session.done.set()

        threading.Thread(target=read, daemon=True).start()
        while context.is_active() and not item.done.is_set():
            try:
                message = item.to_send.get(timeout=0.05)
            except queue.Empty:
                continue
            if message is None:
                # The desktop application ends the call from its side.
                return
            yield message
        item.done.wait(5)


def subscribe(space="s", edge="e", channel="c", **fields):
    return link.request(live_stream_service_command=live_pb2.LiveStreamServiceCommand(
        subscribe=live_pb2.Subscribe(source_id=link.source(space, edge, channel), **fields)))


def shm_path(key):
    return os.path.join(SHM_DIR, key.lstrip("/"))


def read_frame(key):
    """The frame behind a key, as an independent reader sees the segment: length, message, the rest."""
    with open(shm_path(key), "rb") as segment:
        content = segment.read()
    (length,) = struct.unpack("<I", content[:4])
    frame = live_pb2.Frame()
    frame.ParseFromString(content[4:4 + length])
    return frame, length, content


class LiveStreams(link.LinkTestBase):
    def setUp(self):
        self.directory = link.tempfile.TemporaryDirectory()
        self.addCleanup(self.directory.cleanup)
        self.target = "unix:" + os.path.join(self.directory.name, "videowall.sock")
        self.start_server(LiveDesktop())
        self.start_host()
        self.wait_for_all_calls()

    def bind_address(self):
        return self.target

    def credentials(self):
        return grpc.local_server_credentials(grpc.LocalConnectionType.UDS)

    def open(self, command):
        session = Session(command)
        self.fake.commands.put(session)
        return session

    def live(self, line):
        mark = self.host.mark()
        self.host.send("live " + line)
        self.assertIsNotNone(self.host.wait_event("done", start=mark, command="live"))

    def test_frames_figures_motion_and_sleep(self):
        session = self.open(subscribe(media_device_id="dev-1", detection=7, pir_motion=True, radar_motion=True))
        event = self.host.wait_event("subscribe")
        self.assertEqual(event["args"], [["s", "e", "c"], "dev-1", False, 0, True, True])
        # Nothing to tell yet: nothing is sent.
        session.no_answer()

        self.live("frame 4 2 7")
        answer = session.next_answer()
        self.assertFalse(answer.is_edge_sleeping)
        key = answer.new_frame_available.shared_memory_key
        self.assertTrue(key)
        self.assertNotIn("s", key.split("live_stream_")[0].replace("/", "").replace("qipc_sharedmemory_", ""))
        frame, length, content = read_frame(key)
        self.assertEqual((frame.width, frame.height, frame.bytes_per_line), (4, 2, 16))
        self.assertEqual(frame.data, bytes([7]) * 32)
        self.assertEqual(len(content), length + 4)

        # The same size goes into the same segment.
        self.live("frame 4 2 9")
        answer = session.next_answer()
        self.assertEqual(answer.new_frame_available.shared_memory_key, key)
        self.assertEqual(read_frame(key)[0].data, bytes([9]) * 32)

        # A larger picture gets a new segment; the old one is gone.
        self.live("frame 8 4 3")
        big_key = session.next_answer().new_frame_available.shared_memory_key
        self.assertNotEqual(big_key, key)
        self.assertFalse(os.path.exists(shm_path(key)))
        big, big_length, big_content = read_frame(big_key)
        self.assertEqual(big.data, bytes([3]) * 128)

        # A smaller one reuses it; what lies beyond its end is left as it was.
        self.live("frame 2 1 5")
        self.assertEqual(session.next_answer().new_frame_available.shared_memory_key, big_key)
        small, small_length, small_content = read_frame(big_key)
        self.assertEqual((small.width, small.height, small.data), (2, 1, bytes([5]) * 8))
        self.assertEqual(small_content[4 + small_length:], big_content[4 + small_length:])

        self.live("figures 2")
        answer = session.next_answer()
        self.assertFalse(answer.HasField("new_frame_available"))
        self.assertEqual([(f.color, f.text, f.x1, f.y1, f.width, f.height) for f in answer.new_figures_available.figures],
                         [("#ff0000", "figure 0", 0.0, 0.5, 0.125, 0.25), ("#ff0000", "figure 1", 0.25, 0.5, 0.125, 0.25)])
        self.live("figures 0")
        answer = session.next_answer()
        self.assertTrue(answer.HasField("new_figures_available"))
        self.assertEqual(len(answer.new_figures_available.figures), 0)

        self.live("pir 1 raw-bytes")
        answer = session.next_answer()
        self.assertEqual((answer.new_pir_motion_available.detected, answer.new_pir_motion_available.raw_pir_data),
                         (True, b"raw-bytes"))
        self.live("radar 1 2")
        answer = session.next_answer()
        self.assertTrue(answer.new_radar_motion_available.detected)
        self.assertEqual([(p.x, p.y) for p in answer.new_radar_motion_available.detected_zones], [(0, 0), (1, -1)])

        # Falling asleep is told once, alone.
        self.live("sleep 1")
        answer = session.next_answer()
        self.assertEqual(answer, live_pb2.LiveStreamServiceResponse(is_edge_sleeping=True))
        session.no_answer()

        # A frame that cannot be shown is skipped; the rest of the pass still goes out.
        self.live("nullframe")
        answer = session.next_answer()
        self.assertFalse(answer.HasField("new_frame_available"))
        self.assertTrue(answer.is_edge_sleeping)
        self.assertIn("Current frame is null", self.host.text())

        # Any further message ends the subscription and the call; the segment goes with it.
        session.to_send.put(subscribe())
        self.assertTrue(session.done.wait(5))
        self.assertEqual(session.ending, "finished")
        self.assertIsNotNone(self.host.wait_event("subscriptionReleased"))
        self.assertFalse(os.path.exists(shm_path(big_key)))
        self.assertEqual(len(self.host.events("subscribe")), 1, "the ending message was served as a command")

    def test_joining_a_sleeping_stream_and_wake_up(self):
        first = self.open(subscribe(media_device_id="m"))
        self.assertIsNotNone(self.host.wait_event("subscribe"))
        self.live("frame 2 2 1")
        first_key = first.next_answer().new_frame_available.shared_memory_key
        self.live("sleep 1")
        self.assertTrue(first.next_answer().is_edge_sleeping)

        # Joining wakes the stream; the newcomer gets what the stream holds, in a segment of its own.
        second = self.open(subscribe(media_device_id="m", disable_sleeping=True))
        self.assertFalse(first.next_answer().is_edge_sleeping)
        joined = second.next_answer()
        self.assertFalse(joined.is_edge_sleeping)
        second_key = joined.new_frame_available.shared_memory_key
        self.assertNotEqual(second_key, first_key)
        self.assertEqual(read_frame(second_key)[0].data, bytes([1]) * 16)

        # A wake-up gets no answer on its call and wakes the sleeping subscriptions on the others.
        self.live("sleep 1")
        self.assertTrue(first.next_answer().is_edge_sleeping)
        self.assertTrue(second.next_answer().is_edge_sleeping)
        outcome = self.push(link.request(live_stream_service_command=live_pb2.LiveStreamServiceCommand(
            wake_up=live_pb2.WakeUp(source_id=link.source("s", "e", "c")))))
        self.assertEqual(outcome[1], [])
        self.assertEqual(self.host.wait_event("wakeUpSubscription")["args"], [["s", "e", "c"]])
        self.assertFalse(first.next_answer().is_edge_sleeping)
        self.assertFalse(second.next_answer().is_edge_sleeping)

        # The desktop application ends one call: the other goes on.
        second.to_send.put(None)
        self.assertTrue(second.done.wait(5))
        self.assertTrue(link.wait_until(lambda: not os.path.exists(shm_path(second_key)), 5))
        self.live("frame 2 2 4")
        self.assertEqual(first.next_answer().new_frame_available.shared_memory_key, first_key)
        first.to_send.put(None)
        self.assertTrue(first.done.wait(5))
        self.assertIsNotNone(self.host.wait_event("subscriptionReleased"))

    def test_nothing_stays_in_shared_memory_when_the_program_exits(self):
        session = self.open(subscribe())
        self.assertIsNotNone(self.host.wait_event("subscribe"))
        self.live("frame 4 2 7")
        key = session.next_answer().new_frame_available.shared_memory_key
        # The segment and the semaphore of the same name that guards it.
        files = [shm_path(key), os.path.join(SHM_DIR, "sem." + key.lstrip("/"))]
        self.assertEqual([os.path.exists(path) for path in files], [True, True])
        # The program ends with the subscription's call still open.
        self.assertEqual(self.host.stop(), 0, self.host.text()[-3000:])
        self.assertEqual([os.path.exists(path) for path in files], [False, False])

    def test_a_reader_takes_the_segments_lock_by_its_name(self):
        session = self.open(subscribe())
        self.assertIsNotNone(self.host.wait_event("subscribe"))
        self.live("frame 2 2 6")
        key = session.next_answer().new_frame_available.shared_memory_key
        self.assertRegex(key, r"^/live_stream_[0-9]+_[0-9]+_[0-9]+$")

        # The desktop application's reader: the semaphore of the segment's own name guards it.
        libc = ctypes.CDLL(None, use_errno=True)
        libc.sem_open.restype = ctypes.c_void_p
        libc.sem_open.argtypes = [ctypes.c_char_p, ctypes.c_int]
        semaphore = libc.sem_open(key.encode(), 0)
        self.assertNotIn(semaphore, (None, ctypes.c_void_p(-1).value), os.strerror(ctypes.get_errno()))
        try:
            self.assertEqual(libc.sem_wait(ctypes.c_void_p(semaphore)), 0)
            try:
                with open(shm_path(key), "rb") as segment:
                    content = segment.read()
            finally:
                libc.sem_post(ctypes.c_void_p(semaphore))
        finally:
            libc.sem_close(ctypes.c_void_p(semaphore))

        # A 2 x 2 RGBA picture: 16 bytes of pixels make a 24-byte message behind the length.
        self.assertEqual(len(content), 28)
        self.assertEqual(content[:4], bytes([0x18, 0, 0, 0]))
        protoc = shutil.which("protoc")
        self.assertIsNotNone(protoc)
        decoded = subprocess.run([protoc, "--proto_path=" + PROTO_DIR,
                                  "--decode=orvo.desktop.videowall.v1.ipc.Frame",
                                  "orvo/desktop/videowall/v1/ipc/live_stream_service_command.proto"],
                                 input=content[4:], capture_output=True, check=True).stdout.decode()
        self.assertIn("height: 2", decoded)
        self.assertIn("width: 2", decoded)
        self.assertIn("bytes_per_line: 8", decoded)

        session.to_send.put(None)
        self.assertTrue(session.done.wait(5))
        self.assertTrue(link.wait_until(lambda: not os.path.exists(shm_path(key)), 5))

    def test_a_reader_that_keeps_the_lock_costs_frames_never_the_link(self):
        # The reader stalls inside the segment, or dies there: a POSIX semaphore is not given back for it.
        for holder in ("stalled", "dead"):
            with self.subTest(holder=holder):
                self.reader_keeps_the_lock(holder)

    def reader_keeps_the_lock(self, holder):
        mark = self.host.mark()
        session = self.open(subscribe())
        self.assertIsNotNone(self.host.wait_event("subscribe", start=mark))
        self.live("frame 2 2 1")
        key = session.next_answer().new_frame_available.shared_memory_key
        files = [shm_path(key), os.path.join(SHM_DIR, "sem." + key.lstrip("/"))]
        if holder == "stalled":
            semaphore = Semaphore(key)
            self.addCleanup(semaphore.close)
            semaphore.take()
        else:
            subprocess.run([sys.executable, "-c", TAKE_AND_DIE, key], check=True, timeout=30)

        # Frames the segment cannot take are skipped; the rest of each pass still goes out.
        for fill in (2, 3, 4):
            self.live(f"frame 2 2 {fill}")
            self.live(f"pir 1 raw-{fill}")
            answer = session.next_answer()
            self.assertFalse(answer.HasField("new_frame_available"), answer)
            if not answer.HasField("new_pir_motion_available"):
                answer = session.next_answer()
                self.assertFalse(answer.HasField("new_frame_available"), answer)
            self.assertEqual(answer.new_pir_motion_available.raw_pir_data, f"raw-{fill}".encode())
        self.assertIn(f'holds the lock of segment "{key}"', self.host.text())

        # Meanwhile the link serves other calls.
        self.assertEqual(self.push(link.PROXY_TABLE[0][1], timeout=2), ("finished", link.EMPTY))

        # After that many skipped frames in a row the segment goes, and the next frame gets a new one.
        self.live("frame 2 2 5")
        new_key = session.next_answer().new_frame_available.shared_memory_key
        self.assertNotIn(new_key, ("", key))
        self.assertEqual(read_frame(new_key)[0].data, bytes([5]) * 16)
        self.assertEqual([os.path.exists(path) for path in files], [False, False])

        session.to_send.put(None)
        self.assertTrue(session.done.wait(5))
        self.assertTrue(link.wait_until(lambda: not os.path.exists(shm_path(new_key)), 5))

    def test_the_link_dropping_under_a_kept_lock_ends_the_program_with_0(self):
        session = self.open(subscribe())
        self.assertIsNotNone(self.host.wait_event("subscribe"))
        self.live("frame 2 2 1")
        key = session.next_answer().new_frame_available.shared_memory_key
        semaphore = Semaphore(key)
        self.addCleanup(semaphore.close)
        semaphore.take()
        self.live("frame 2 2 2")
        self.assertFalse(session.next_answer().HasField("new_frame_available"))

        self.server.stop(0)
        self.assertIsNotNone(self.host.wait_event("subscriptionReleased"))
        self.assertEqual(self.host.stop(), 0, self.host.text()[-3000:])
        self.assertFalse(os.path.exists(shm_path(key)))
        self.assertFalse(os.path.exists(os.path.join(SHM_DIR, "sem." + key.lstrip("/"))))


    def test_a_frame_larger_than_the_room_left_in_shared_memory_is_skipped(self):
        # The program again, in a mount namespace of its own whose /dev/shm has 1 MiB of room: a
        # segment only sized there, not given its pages, would kill it at the frame's first write.
        self.assertEqual(self.host.stop(), 0, self.host.text()[-3000:])
        self.assertTrue(link.wait_until(lambda: self.fake.open_calls == 0, 30))
        self.start_host(prefix=SMALL_SHARED_MEMORY)
        self.wait_for_all_calls()
        session = self.open(subscribe())
        self.assertIsNotNone(self.host.wait_event("subscribe"))

        # 1024 x 1024 RGBA: 4 MiB of pixels.
        self.live("frame 1024 1024 7")
        self.live("pir 1 raw")
        answer = session.next_answer()
        self.assertFalse(answer.HasField("new_frame_available"), answer)
        if not answer.HasField("new_pir_motion_available"):
            answer = session.next_answer()
            self.assertFalse(answer.HasField("new_frame_available"), answer)
        self.assertEqual(answer.new_pir_motion_available.raw_pir_data, b"raw")
        self.assertIn("Failed to create shared memory segment", self.host.text())
        self.assertIn("No space left on device", self.host.text())

        # The link goes on, and a frame that fits gets through.
        self.assertEqual(self.push(link.PROXY_TABLE[0][1], timeout=2), ("finished", link.EMPTY))
        self.live("frame 2 2 5")
        self.assertRegex(session.next_answer().new_frame_available.shared_memory_key,
                         r"^/live_stream_[0-9]+_[0-9]+_[0-9]+$")
        session.to_send.put(None)
        self.assertTrue(session.done.wait(5))

# A reader that takes the lock of the segment named by its argument and dies holding it.
TAKE_AND_DIE = """
import ctypes, sys
libc = ctypes.CDLL(None, use_errno=True)
libc.sem_open.restype = ctypes.c_void_p
libc.sem_open.argtypes = [ctypes.c_char_p, ctypes.c_int]
semaphore = libc.sem_open(sys.argv[1].encode(), 0)
assert semaphore not in (None, ctypes.c_void_p(-1).value)
assert libc.sem_wait(ctypes.c_void_p(semaphore)) == 0
"""


# Runs the program behind it in a mount namespace of its own (a user namespace with it outside root)
# where /dev/shm is a file system of 1 MiB; the mount stays in that namespace.
SMALL_SHARED_MEMORY = [
    "unshare", "-m" if os.geteuid() == 0 else "-rm", "--propagation", "unchanged", "sh", "-c",
    'mount --make-private /dev/shm && mount -t tmpfs -o size=1m,mode=1777 tmpfs /dev/shm && exec "$0" "$@"',
]

class Semaphore:
    """The desktop application's side of a segment's lock: the POSIX semaphore of the segment's name."""

    def __init__(self, key):
        self.libc = ctypes.CDLL(None, use_errno=True)
        self.libc.sem_open.restype = ctypes.c_void_p
        self.libc.sem_open.argtypes = [ctypes.c_char_p, ctypes.c_int]
        handle = self.libc.sem_open(key.encode(), 0)
        if handle in (None, ctypes.c_void_p(-1).value):
            raise OSError(ctypes.get_errno(), os.strerror(ctypes.get_errno()))
        self.handle = ctypes.c_void_p(handle)
        self.taken = False

    def take(self):
        if self.libc.sem_wait(self.handle) != 0:
            raise OSError(ctypes.get_errno(), os.strerror(ctypes.get_errno()))
        self.taken = True

    def close(self):
        if self.taken:
            self.libc.sem_post(self.handle)
            self.taken = False
        if self.handle:
            self.libc.sem_close(self.handle)
            self.handle = None


if __name__ == "__main__":
    unittest.main(argv=sys.argv, verbosity=2)
