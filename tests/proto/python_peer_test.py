"""The generated Python modules import, and a Python gRPC peer serves the desktop link's service on
loopback to a Python client, through the generated stubs and through the raw method paths."""

import importlib
import os
import queue
import sys
import unittest
from concurrent import futures

import grpc
from google.protobuf import empty_pb2

GENERATED = sys.argv.pop(1) if len(sys.argv) > 1 else os.environ["PYTHONPATH"].split(os.pathsep)[0]

from orvo.desktop.videowall.v1.ipc import (  # noqa: E402
    monitors_service_command_pb2,
    service_pb2,
    service_pb2_grpc,
)
from orvo.desktop.videowall.v1.types import tab_pb2  # noqa: E402
from systems.orvo.logging.proto import formatting_options_pb2, log_marker_pb2  # noqa: E402
from v2.common.image import image_pb2  # noqa: E402
from v2.common.space import lite_space_pb2  # noqa: E402


class DesktopPeer(service_pb2_grpc.VideowallServiceServicer):
    """Stands in for the desktop application: pushes one command on each request call."""

    def __init__(self):
        self.answers = queue.Queue()
        self.states = []
        self.init_calls = 0

    def receiveRequest(self, request_iterator, context):
        yield service_pb2.VideowallRequest(
            monitors_service_command=monitors_service_command_pb2.MonitorsServiceCommand(
                highlight=monitors_service_command_pb2.MonitorsServiceCommand.Highlight(is_requested=True)))
        self.answers.put(next(request_iterator))

    def sendVideowallState(self, request, context):
        self.states.append(request)
        return empty_pb2.Empty()

    def fetchTabs(self, request, context):
        tab = tab_pb2.Tab(id="{00000000-0000-0000-0000-000000000001}", name="Main", template_name="template_2",
                          rows=2, columns=2)
        for _ in range(4):
            tab.cells.add(row_span=1, column_span=1)
        return service_pb2.FetchTabsResponse(tabs=[tab])

    def init(self, request, context):
        self.init_calls += 1
        return service_pb2.InitResponse()


class GeneratedModulesImport(unittest.TestCase):
    def test_every_generated_module_imports(self):
        modules = []
        for root, _, files in os.walk(GENERATED):
            for name in files:
                if name.endswith("_pb2.py") or name.endswith("_pb2_grpc.py"):
                    relative = os.path.relpath(os.path.join(root, name[:-3]), GENERATED)
                    modules.append(relative.replace(os.sep, "."))
        self.assertGreater(len(modules), 80)
        for module in sorted(modules):
            with self.subTest(module=module):
                importlib.import_module(module)

    def test_custom_field_options_are_readable(self):
        hub_id = lite_space_pb2.LiteSpace.DESCRIPTOR.fields_by_name["hub_id"]
        self.assertEqual(hub_id.GetOptions().Extensions[log_marker_pb2.log_marker], log_marker_pb2.LOG_MARKER_HUB_ID)
        url = image_pb2.Images.Image.DESCRIPTOR.fields_by_name["url"]
        self.assertTrue(url.GetOptions().Extensions[formatting_options_pb2.disable_logging])
        key = log_marker_pb2.LogMarker.DESCRIPTOR.values_by_name["LOG_MARKER_HUB_ID"].GetOptions()
        self.assertEqual(key.Extensions[log_marker_pb2.log_marker_key].value, "hub.id")


class PythonPeerServesTheVideowallService(unittest.TestCase):
    def setUp(self):
        self.peer = DesktopPeer()
        self.server = grpc.server(futures.ThreadPoolExecutor(max_workers=4))
        service_pb2_grpc.add_VideowallServiceServicer_to_server(self.peer, self.server)
        port = self.server.add_insecure_port("127.0.0.1:0")
        self.assertGreater(port, 0)
        self.server.start()
        self.channel = grpc.insecure_channel(f"127.0.0.1:{port}")
        self.stub = service_pb2_grpc.VideowallServiceStub(self.channel)

    def tearDown(self):
        self.channel.close()
        self.server.stop(grace=None)

    def test_unary_calls(self):
        self.assertEqual(self.stub.init(service_pb2.InitRequest(), timeout=10), service_pb2.InitResponse())
        state = service_pb2.VideowallState(monitors_highlight_enabled=True)
        state.monitors.add(id="1", name="DELL", is_window_opened=True)
        self.stub.sendVideowallState(state, timeout=10)
        self.assertEqual(self.peer.states, [state])
        tabs = self.stub.fetchTabs(empty_pb2.Empty(), timeout=10).tabs
        self.assertEqual([(t.template_name, t.rows, t.columns, len(t.cells)) for t in tabs], [("template_2", 2, 2, 4)])

    def test_request_call_pushes_a_command_and_takes_the_answer(self):
        answers = queue.Queue()

        def outgoing():
            while (answer := answers.get()) is not None:
                yield answer

        call = self.stub.receiveRequest(outgoing(), timeout=10)
        request = next(call)
        self.assertEqual(request.WhichOneof("request"), "monitors_service_command")
        self.assertTrue(request.monitors_service_command.highlight.is_requested)
        answers.put(service_pb2.VideowallResponse(empty=empty_pb2.Empty()))
        answers.put(None)
        self.assertEqual(list(call), [])
        self.assertEqual(call.code(), grpc.StatusCode.OK)
        self.assertEqual(self.peer.answers.get(timeout=10).WhichOneof("response"), "empty")

    def test_method_paths_on_the_wire(self):
        init = self.channel.unary_unary(
            "/orvo.desktop.videowall.v1.ipc.VideowallService/init",
            request_serializer=service_pb2.InitRequest.SerializeToString,
            response_deserializer=service_pb2.InitResponse.FromString)
        init(service_pb2.InitRequest(), timeout=10)
        self.assertEqual(self.peer.init_calls, 1)
        wrong_case = self.channel.unary_unary("/orvo.desktop.videowall.v1.ipc.VideowallService/Init")
        with self.assertRaises(grpc.RpcError) as raised:
            wrong_case(b"", timeout=10)
        self.assertEqual(raised.exception.code(), grpc.StatusCode.UNIMPLEMENTED)


if __name__ == "__main__":
    unittest.main()
