"""The demo cloud (tools/demo/demo_cloud.py) as the program's streaming client meets it, called over
gRPC: the camera-bar stream of the demo space lists its four cameras, each online, with live access,
in a room of the space and with a source of its own; the light-devices stream answers with a snapshot
of no devices and stays open, so the program has nothing to retry.

Usage: demo_cloud_streams.py DEMO_CLOUD [unittest arguments]"""

import json
import os
import subprocess
import sys
import unittest

DEMO_CLOUD = sys.argv.pop(1)
sys.path.insert(0, os.path.dirname(DEMO_CLOUD))

import grpc  # noqa: E402

import demo_cloud  # noqa: E402
from v3.hx27svc.service.stream_cambar import request_pb2 as cambar_request_pb2  # noqa: E402
from v3.hx27svc.service.stream_cambar import service_pb2_grpc as cambar_service_pb2_grpc  # noqa: E402
from v3.hx27svc.service.stream_light_devices import request_pb2 as light_request_pb2  # noqa: E402
from v3.hx27svc.service.stream_light_devices import service_pb2_grpc as light_service_pb2_grpc  # noqa: E402
from v2.common.video.videoedge import video_edge_pb2  # noqa: E402

# Generous on a loaded machine: the answer comes at once.
ANSWER_SECONDS = 30


class DemoCloudStreams(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.cloud = subprocess.Popen([sys.executable, DEMO_CLOUD], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     text=True)
        port = json.loads(cls.cloud.stdout.readline())["port"]
        cls.channel = grpc.insecure_channel("127.0.0.1:%d" % port)

    @classmethod
    def tearDownClass(cls):
        cls.channel.close()
        cls.cloud.stdin.close()
        cls.cloud.wait(30)
        cls.cloud.stdout.close()

    def test_the_camera_bar_lists_the_four_cameras(self):
        call = cambar_service_pb2_grpc.StreamCambarServiceStub(self.channel).execute(
            cambar_request_pb2.StreamCambarRequest(space_id=demo_cloud.SPACE_ID), timeout=ANSWER_SECONDS)
        cambar = next(call).success.cambar
        call.cancel()
        self.assertEqual(cambar.space_name, demo_cloud.SPACE_NAME)
        rooms = {room.id for room in cambar.rooms}
        listed = []
        for edge in cambar.video_edges:
            self.assertEqual(edge.connection_state, video_edge_pb2.ONLINE)
            for channel in edge.channels:
                self.assertTrue(channel.is_online and channel.has_live_access, channel.name)
                self.assertIn(channel.room_id, rooms)
                sources = [(source.primary_source.video_edge_id, source.primary_source.channel_id)
                           for source in channel.source_aliases.sources]
                self.assertEqual(sources, [(edge.id, channel.id)])
                listed.append((edge.id, channel.id, edge.name))
        self.assertEqual(listed, [("demo-edge-1", "demo-channel-1", "Entrance"),
                                  ("demo-edge-2", "demo-channel-2", "Yard"),
                                  ("demo-edge-3", "demo-channel-3", "Garage"),
                                  ("demo-edge-4", "demo-channel-4", "Office")])

    def test_the_light_devices_stream_answers_no_devices_and_stays_open(self):
        call = light_service_pb2_grpc.StreamLightDevicesServiceStub(self.channel).execute(
            light_request_pb2.StreamLightDevicesRequest(space_id=demo_cloud.SPACE_ID), timeout=ANSWER_SECONDS)
        first = next(call)
        self.assertTrue(first.success.HasField("snapshot"))
        self.assertEqual(len(first.success.snapshot.light_device_items), 0)
        self.assertTrue(call.is_active())
        call.cancel()


if __name__ == "__main__":
    unittest.main()
