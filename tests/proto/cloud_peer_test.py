"""A Python gRPC peer serves cloud services of the new schemas on loopback: the ring-bell event
stream and its update call, the package-less hub command service and the keep-alive stream, reached
through the generated stubs and through their raw method paths."""

import os
import sys
import unittest
from concurrent import futures

import grpc

GENERATED = sys.argv.pop(1) if len(sys.argv) > 1 else os.environ["PYTHONPATH"].split(os.pathsep)[0]

from google.protobuf import timestamp_pb2  # noqa: E402
from systems.orvo.api.ecosystem.v2.hubsvc.commonmodels import object_type_pb2  # noqa: E402
from v1.hub.main import commands_pb2, hub_service_pb2_grpc, object_type_pb2 as hub_object_type_pb2  # noqa: E402
from v1.ping import ping_endpoints_pb2, ping_endpoints_pb2_grpc  # noqa: E402
from v3.hx27svc.commonmodels import response_pb2  # noqa: E402
from v3.hx27svc.service.stream_ring_bell_event_updates import (  # noqa: E402
    request_pb2 as ring_request_pb2,
    response_pb2 as ring_response_pb2,
    service_pb2_grpc as ring_service_pb2_grpc,
)
from v3.hx27svc.service.update_ring_bell_event import (  # noqa: E402
    request_pb2 as update_request_pb2,
    response_pb2 as update_response_pb2,
    service_pb2_grpc as update_service_pb2_grpc,
)

UPDATE = "systems.orvo.api.ecosystem.v3.hx27svc.service.update_ring_bell_event"


class RingBellStreamPeer(ring_service_pb2_grpc.StreamRingBellEventUpdatesServiceServicer):
    """Stands in for the cloud: a ring that another device declines after one silent event."""

    def execute(self, request, context):
        Response = ring_response_pb2.StreamRingBellEventUpdatesResponse
        if request.channel_id != "c":
            yield Response(failure=Response.Failure(channel_not_found=response_pb2.Error()))
            return
        yield Response(success=Response.Success(ring_bell_event=Response.RingBellEvent()))
        yield Response(success=Response.Success(ring_bell_event=Response.RingBellEvent(is_declined=True)))


class RingBellUpdatePeer(update_service_pb2_grpc.UpdateRingBellEventServiceServicer):
    def __init__(self):
        self.updates = []

    def execute(self, request, context):
        self.updates.append(request)
        if not request.space_id:
            failure = update_response_pb2.UpdateRingBellEventResponse.Failure(space_not_found=response_pb2.Error())
            return update_response_pb2.UpdateRingBellEventResponse(failure=failure)
        return update_response_pb2.UpdateRingBellEventResponse(success=response_pb2.Success())


class HubPeer(hub_service_pb2_grpc.HubServiceServicer):
    def __init__(self):
        self.commands = []

    def sendHubCommand(self, request, context):
        self.commands.append(request)
        return commands_pb2.HubCommand.Result(answer=commands_pb2.HubCommand.SUCCESS)


class PingPeer(ping_endpoints_pb2_grpc.PingPongServiceServicer):
    def pingPongStream(self, request_iterator, context):
        for ping in request_iterator:
            pong = ping_endpoints_pb2.Pong()
            pong.ping_timestamp.CopyFrom(ping.timestamp)
            pong.server_timestamp.seconds = ping.timestamp.seconds + 1
            yield pong


class CloudPeer(unittest.TestCase):
    def setUp(self):
        self.ring = RingBellUpdatePeer()
        self.hub = HubPeer()
        self.server = grpc.server(futures.ThreadPoolExecutor(max_workers=4))
        ring_service_pb2_grpc.add_StreamRingBellEventUpdatesServiceServicer_to_server(RingBellStreamPeer(), self.server)
        update_service_pb2_grpc.add_UpdateRingBellEventServiceServicer_to_server(self.ring, self.server)
        hub_service_pb2_grpc.add_HubServiceServicer_to_server(self.hub, self.server)
        ping_endpoints_pb2_grpc.add_PingPongServiceServicer_to_server(PingPeer(), self.server)
        port = self.server.add_insecure_port("127.0.0.1:0")
        self.assertGreater(port, 0)
        self.server.start()
        self.channel = grpc.insecure_channel(f"127.0.0.1:{port}")

    def tearDown(self):
        self.channel.close()
        self.server.stop(grace=None)

    def test_ring_bell_stream_ends_after_the_flagged_event(self):
        stub = ring_service_pb2_grpc.StreamRingBellEventUpdatesServiceStub(self.channel)
        request = ring_request_pb2.StreamRingBellEventUpdatesRequest(video_edge_id="e", channel_id="c", space_id="s")
        events = [r.success.ring_bell_event for r in stub.execute(request, timeout=10)]
        self.assertEqual([(e.is_accepted, e.is_declined) for e in events], [(False, False), (False, True)])

        failure = list(stub.execute(ring_request_pb2.StreamRingBellEventUpdatesRequest(channel_id="x"), timeout=10))
        self.assertEqual(len(failure), 1)
        self.assertEqual(failure[0].failure.WhichOneof("error"), "channel_not_found")

    def test_ring_bell_update_on_its_raw_path(self):
        call = self.channel.unary_unary(
            f"/{UPDATE}.UpdateRingBellEventService/execute",
            request_serializer=update_request_pb2.UpdateRingBellEventRequest.SerializeToString,
            response_deserializer=update_response_pb2.UpdateRingBellEventResponse.FromString)
        accept = update_request_pb2.UpdateRingBellEventRequest(
            video_edge_id="e", channel_id="c", space_id="s", accept=update_request_pb2.UpdateRingBellEventRequest.Accept())
        self.assertEqual(accept.SerializeToString().hex(" "), "0a 01 65 12 01 63 1a 01 73 a2 06 00")
        self.assertEqual(call(accept, timeout=10).WhichOneof("response"), "success")
        decline = update_request_pb2.UpdateRingBellEventRequest(
            video_edge_id="e", channel_id="c", decline=update_request_pb2.UpdateRingBellEventRequest.Decline())
        answer = call(decline, timeout=10)
        self.assertEqual(answer.failure.WhichOneof("error"), "space_not_found")
        self.assertEqual([u.WhichOneof("action") for u in self.ring.updates], ["accept", "decline"])

    def test_hub_command_has_no_package_in_its_path(self):
        call = self.channel.unary_unary("/HubService/sendHubCommand")
        command = bytes.fromhex("0a 01 68 82 2d 07 0a 01 64 10 06 18 48")
        self.assertEqual(call(command, timeout=10), bytes.fromhex("08 00"))
        received = self.hub.commands[0]
        self.assertEqual(received.hub_id, "h")
        self.assertEqual(received.device_command.type, commands_pb2.DeviceCommand.SWITCH_ON)
        self.assertEqual(received.device_command.device_type, hub_object_type_pb2.VALVORA)
        qualified = self.channel.unary_unary("/systems.orvo.hx27.grpc.v1.hub.main.HubService/sendHubCommand")
        with self.assertRaises(grpc.RpcError) as raised:
            qualified(command, timeout=10)
        self.assertEqual(raised.exception.code(), grpc.StatusCode.UNIMPLEMENTED)

    def test_ping_pong_stream_answers_every_ping(self):
        stub = ping_endpoints_pb2_grpc.PingPongServiceStub(self.channel)
        pings = [ping_endpoints_pb2.Ping(timestamp=timestamp_pb2.Timestamp(seconds=s)) for s in (1700000000, 1700000005)]
        self.assertEqual(pings[0].SerializeToString().hex(" "), "0a 06 08 80 e2 cf aa 06")
        pongs = list(stub.pingPongStream(iter(pings), timeout=10))
        self.assertEqual([p.ping_timestamp.seconds for p in pongs], [1700000000, 1700000005])
        self.assertTrue(all(p.HasField("ping_timestamp") for p in pongs))
        raw = self.channel.stream_stream("/PingPongService/pingPongStream")
        self.assertEqual(list(raw(iter([b""]), timeout=10)), [bytes.fromhex("0a 00 12 02 08 01")])

    def test_hub_object_type_oneof_has_its_269_models(self):
        oneof = object_type_pb2.ObjectType.DESCRIPTOR.oneofs_by_name["type"]
        self.assertEqual(len(oneof.fields), 269)
        socket = object_type_pb2.ObjectType(socket=object_type_pb2.Socket())
        self.assertEqual(socket.SerializeToString().hex(" "), "e2 01 00")


if __name__ == "__main__":
    unittest.main()
