"""The camera-settings button of a window's toolbar store reaches the fake desktop application of the
desktop link's tests (the toolbar_store_host program) over a Unix socket.

Usage: toolbar_store_link_test.py HOST_PROGRAM GENERATED_PYTHON_DIR [unittest arguments]"""

import json
import os
import queue
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "services", "desktop_ipc_service"))

import desktop_link_test as link  # noqa: E402  takes HOST_PROGRAM and GENERATED_PYTHON_DIR off the arguments

import grpc  # noqa: E402

from orvo.desktop.videowall.v1.ipc import service_pb2  # noqa: E402


class ToolbarLink(link.LinkTestBase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.addCleanup(self.directory.cleanup)
        self.target = "unix:" + os.path.join(self.directory.name, "videowall.sock")
        super().setUp()

    def bind_address(self):
        return self.target

    def credentials(self):
        return grpc.local_server_credentials(grpc.LocalConnectionType.UDS)

    def open_settings(self, space, edge, channel):
        mark = self.host.mark()
        self.host.send(json.dumps([space, edge, channel]))
        self.assertIsNotNone(self.host.wait_event("done", start=mark))
        return self.fake.unary.get(timeout=5)

    def test_camera_settings_request_carries_the_three_ids(self):
        self.wait_for_all_calls()
        cases = [
            ("space-1", "edge-1", "channel-1"),
            ("räum", "edge 2", "{c3}"),
            # Empty texts still ask, with empty fields.
            ("", "", ""),
        ]
        for space, edge, channel in cases:
            with self.subTest(space=space):
                self.assertEqual(self.open_settings(space, edge, channel),
                                 ("openVideoEdgeSettings", service_pb2.OpenVideoEdgeSettingsRequest(
                                     space_id=space, video_edge_id=edge, channel_id=channel)))
        self.assertEqual(self.host.text().count("toolbar_store: Parent app is allowed to set foreground wnd"),
                         len(cases))
        with self.assertRaises(queue.Empty):
            self.fake.unary.get(timeout=0.3)


if __name__ == "__main__":
    unittest.main()
