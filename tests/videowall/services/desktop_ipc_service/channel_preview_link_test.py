"""A fake desktop application subscribes to channel previews over the video wall's link (the
channel_preview_link_host program, real preview service) and checks the previews streamed back on
each subscription's call.

Usage: channel_preview_link_test.py HOST_PROGRAM GENERATED_PYTHON_DIR [unittest arguments]"""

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

from waiting import START_SECONDS, wait_until  # noqa: E402
import grpc  # noqa: E402
from google.protobuf import empty_pb2  # noqa: E402

from orvo.desktop.videowall.v1.ipc import (  # noqa: E402
    channel_preview_service_pb2 as preview_pb2,
    service_pb2,
    service_pb2_grpc,
)

CALLS = 128


class Subscription:
    """One receiveRequest call that carries a subscribe command; what the video wall writes on it."""

    def __init__(self, command):
        self.command = command
        self.control = queue.Queue()  # further requests to send, or None to close our side
        self.answers = queue.Queue()
        self.ended = threading.Event()
        self.ending = None


class FakeDesktop(service_pb2_grpc.VideowallServiceServicer):
    def __init__(self):
        self.lock = threading.Lock()
        self.open_calls = 0
        self.pending = queue.Queue()

    def receiveRequest(self, request_iterator, context):
        with self.lock:
            self.open_calls += 1
        try:
            while context.is_active():
                try:
                    subscription = self.pending.get(timeout=0.1)
                except queue.Empty:
                    continue
                yield subscription.command

                def read():
                    try:
                        for answer in request_iterator:
                            subscription.answers.put(answer)
                        subscription.ending = "finished"
                    except grpc.RpcError:
                        subscription.ending = "cancelled"
                    subscription.ended.set()
                    subscription.control.put("ended")

                threading.Thread(target=read, daemon=True).start()
                # "ended": the video wall finished the call; None: this side closes it.
                while True:
                    item = subscription.control.get()
                    if item == "ended":
                        return
                    if item is None:
                        return
                    yield item
        finally:
            with self.lock:
                self.open_calls -= 1

    def sendVideowallState(self, request, context):
        return empty_pb2.Empty()

    def init(self, request, context):
        return service_pb2.InitResponse()


def subscribe(space, edge, channel):
    command = preview_pb2.ChannelPreviewServiceCommand(
        subscribe=preview_pb2.ChannelPreviewServiceCommand.Subscribe(space_id=space, video_edge_id=edge,
                                                                    channel_id=channel))
    return Subscription(service_pb2.VideowallRequest(channel_preview_service_command=command))


class ChannelPreviewLink(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.addCleanup(self.directory.cleanup)
        target = "unix:" + os.path.join(self.directory.name, "videowall.sock")
        self.fake = FakeDesktop()
        self.server = grpc.server(futures.ThreadPoolExecutor(max_workers=CALLS + 64))
        service_pb2_grpc.add_VideowallServiceServicer_to_server(self.fake, self.server)
        self.assertNotEqual(self.server.add_secure_port(target, grpc.local_server_credentials(
            grpc.LocalConnectionType.UDS)), 0)
        self.server.start()
        self.output = []
        env = dict(os.environ,
                   QT_LOGGING_RULES="channel_preview_svc_proxy.debug=true\nchannel_preview_service.debug=true")
        self.host = subprocess.Popen([HOST, target], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT, text=True, bufsize=1, env=env)
        self.reader = threading.Thread(target=lambda: self.output.extend(self.host.stdout), daemon=True)
        self.reader.start()
        self.addCleanup(self.stop)
        self.assertTrue(wait_until(lambda: self.fake.open_calls == CALLS, START_SECONDS), "".join(self.output)[-2000:])
        self.commands = 0

    def stop(self):
        self.host.stdin.close()
        try:
            self.assertEqual(self.host.wait(timeout=60), 0, "".join(self.output)[-3000:])
        finally:
            if self.host.poll() is None:
                self.host.kill()
            self.server.stop(0)
            self.reader.join(timeout=5)

    def preview(self, space, edge, channel, seconds, nanos, data):
        """Hands the service a preview and waits until the host has taken it."""
        self.host.stdin.write(f"preview {space} {edge} {channel} {seconds} {nanos} {data}\n")
        self.host.stdin.flush()
        self.commands += 1
        self.assertTrue(wait_until(lambda: "".join(self.output).count('"event":"done"') >= self.commands, 30),
                        "".join(self.output)[-2000:])

    def subscribed(self, channel):
        """Waits until the service holds a subscription of the channel."""
        self.assertTrue(wait_until(lambda: f"create new subscription for SubscriptionKey(s,e,{channel})"
                                   in "".join(self.output), 30), "".join(self.output)[-2000:])

    def start(self, subscription):
        self.fake.pending.put(subscription)
        return subscription

    def next_preview(self, subscription, timeout=30):
        answer = subscription.answers.get(timeout=timeout)
        self.assertEqual(answer.WhichOneof("response"), "channel_preview_service_response")
        return answer.channel_preview_service_response.preview

    def test_known_preview_comes_at_once_then_each_newer_one(self):
        self.preview("s", "e", "c", 100, 0, "first")
        call = self.start(subscribe("s", "e", "c"))
        first = self.next_preview(call)
        self.assertEqual((first.format, first.data, first.timestamp.seconds), (1, b"first", 100))
        # Same timestamp again: nothing written. A newer one: written.
        self.preview("s", "e", "c", 100, 0, "again")
        self.preview("s", "e", "c", 101, 5, "second")
        second = self.next_preview(call)
        self.assertEqual((second.data, second.timestamp.seconds, second.timestamp.nanos), (b"second", 101, 5))
        self.assertTrue(call.answers.empty())
        # Ending the call from this side ends the previews and the service's subscription.
        call.control.put(None)
        self.assertTrue(call.ended.wait(30))
        self.assertTrue(wait_until(lambda: "remove subscription for SubscriptionKey(s,e,c)" in "".join(self.output),
                                   30), "".join(self.output)[-2000:])
        self.preview("s", "e", "c", 102, 0, "third")
        self.assertTrue(call.answers.empty())

    def test_two_calls_share_a_channel_and_end_independently(self):
        first = self.start(subscribe("s", "e", "c2"))
        second = self.start(subscribe("s", "e", "c2"))
        self.subscribed("c2")
        self.preview("s", "e", "c2", 200, 0, "shared")
        self.assertEqual(self.next_preview(first).data, b"shared")
        self.assertEqual(self.next_preview(second).data, b"shared")
        # A further request on the first call ends its previews and is not carried out.
        first.control.put(subscribe("s", "e", "other").command)
        self.assertTrue(first.ended.wait(30))
        self.preview("s", "e", "c2", 201, 0, "later")
        self.assertEqual(self.next_preview(second).data, b"later")
        self.assertTrue(first.answers.empty())
        self.assertNotIn("subscription for SubscriptionKey(s,e,other)", "".join(self.output))

    def test_empty_channel_id_gets_no_preview_and_the_call_is_finished(self):
        call = self.start(subscribe("s", "e", ""))
        self.assertTrue(call.ended.wait(30))
        # Finished with OK, not cancelled: the desktop application tells a refusal from a broken link.
        self.assertEqual(call.ending, "finished")
        self.assertTrue(call.answers.empty())
        self.assertTrue(wait_until(lambda: "Invalid parameters for subscription" in "".join(self.output), 30))
        self.assertNotIn("Error in receiver", "".join(self.output))

    def test_zero_timestamp_is_never_written(self):
        call = self.start(subscribe("s", "e", "c3"))
        self.subscribed("c3")
        self.preview("s", "e", "c3", 0, 0, "zero")
        self.preview("s", "e", "c3", 1, 0, "one")
        # The first preview written is the one with a time.
        self.assertEqual(self.next_preview(call).data, b"one")


if __name__ == "__main__":
    unittest.main()
