"""The demo's cloud: the test fakes of the cloud's services on one loopback port, answering by
themselves instead of being driven by a test. One space ("Demo space") with four cameras, each on
a video edge of its own, listed in the camera bar; their live video comes from WebRTC cameras
(webrtc_camera.py) over the signalling call. The space has no light devices.

Prints {"event": "ready", "port": N} first, then the fakes' own event lines; ends when its standard
input closes. With --first-key-frame-lost each camera's stream reaches the program as one joined
between key frames does (webrtc_camera.first_key_frame_lost)."""

import argparse
import os
import sys
import threading
from concurrent import futures

HERE = os.path.dirname(os.path.abspath(__file__))
TESTS = os.path.join(HERE, "..", "..", "tests")
for folder in ("driftwing/source/client", "videowall/services/multi_space_videowall_service",
               "videowall/services/cloud_service"):
    sys.path.insert(0, os.path.join(TESTS, folder))

import grpc  # noqa: E402

import fake_cloud  # noqa: E402
import fake_signalling_cloud  # noqa: E402
import fake_video_wall_cloud  # noqa: E402
import webrtc_camera  # noqa: E402
from v1.ping import ping_endpoints_pb2_grpc  # noqa: E402
from v2.common.space import lite_space_pb2, space_pb2, space_profile_pb2  # noqa: E402
from v2.common.video.privacy import channel_permission_pb2  # noqa: E402
from v2.common.video import types_pb2  # noqa: E402
from v2.common.video.videoedge import video_edge_pb2  # noqa: E402
from v2.common.video.videoedge.channel import channel_pb2  # noqa: E402
from v2.space import space_service_pb2_grpc, space_stream_pb2  # noqa: E402
from v3.hx27svc.commonmodels.video.videoedge.channel import channel_reference_pb2, channel_space_reference_pb2  # noqa: E402,E501
from v3.hx27svc.service.stream_cambar import cambar_channel_pb2, cambar_pb2, cambar_room_pb2  # noqa: E402
from v3.hx27svc.service.stream_cambar import cambar_video_edge_pb2  # noqa: E402
from v3.hx27svc.service.stream_cambar import response_pb2 as cambar_response_pb2  # noqa: E402
from v3.hx27svc.service.stream_cambar import request_pb2 as cambar_request_pb2  # noqa: E402
from v3.hx27svc.service.stream_light_devices import response_pb2 as light_response_pb2  # noqa: E402
from v3.hx27svc.service.stream_light_devices import request_pb2 as light_request_pb2  # noqa: E402
from v3.hx27svc.service.stream_multi_space_video_wall import response_pb2 as wall_response_pb2  # noqa: E402
from v3.hx27svc.service.stream_multi_space_video_wall import request_pb2 as wall_request_pb2  # noqa: E402
from v3.hx27svc.service.stream_multi_space_video_wall import video_wall_channel_pb2, video_wall_pb2  # noqa: E402
from v3.hx27svc.service.stream_multi_space_video_wall import video_wall_source_aliases_pb2 as aliases_pb2  # noqa: E402
from v3.hx27svc.service.stream_spaces_list import response_pb2 as spaces_response_pb2  # noqa: E402
from v3.hx27svc.service.stream_spaces_list import request_pb2 as spaces_request_pb2  # noqa: E402
from v3.hx27svc.service.stream_webrtc import service_pb2_grpc as webrtc_service_pb2_grpc  # noqa: E402

SPACE_ID = "demo-space"
SPACE_NAME = "Demo space"
# (video edge, channel, name)
CAMERAS = [
    ("demo-edge-1", "demo-channel-1", "Entrance"),
    ("demo-edge-2", "demo-channel-2", "Yard"),
    ("demo-edge-3", "demo-channel-3", "Garage"),
    ("demo-edge-4", "demo-channel-4", "Office"),
]
# The camera bar lists cameras by room: the first three outside, the last inside.
ROOMS = [("demo-room-outside", "Outside"), ("demo-room-inside", "Inside")]


def video_wall_channel(edge, channel, name):
    reference = channel_space_reference_pb2.ChannelSpaceReference(
        space_id=SPACE_ID, channel_reference=channel_reference_pb2.ChannelReference(video_edge_id=edge,
                                                                                    channel_id=channel))
    # The camera itself is its one source, and the one the wall shows.
    aliases = aliases_pb2.VideoWallSourceAliases(sources=[aliases_pb2.VideoWallVideoSource(
        primary_source=channel_pb2.PrimarySource(video_edge_id=edge, channel_id=channel))])
    return video_wall_channel_pb2.VideoWallChannel(
        channel_space_reference=reference, name=name, video_edge_name=name + " camera",
        video_wall_source_aliases=aliases, displayed_wall_source_aliases=aliases,
        video_edge_connection_state=video_edge_pb2.ONLINE, states=[channel_pb2.ONLINE],
        permissions=[channel_permission_pb2.VIEW_LIVE_STREAM],
        main_resolution=types_pb2.VideoResolution(width=640, height=360))


def cambar_video_edge(edge, channel, name):
    """The camera as the camera bar lists it: online, with live access, in its room, its one source its
    own; a camera of one channel goes by its video edge's name."""
    aliases = channel_pb2.SourceAliases(sources=[channel_pb2.VideoSource(
        primary_source=channel_pb2.PrimarySource(video_edge_id=edge, channel_id=channel))])
    room = ROOMS[1 if (edge, channel, name) == CAMERAS[-1] else 0][0]
    return cambar_video_edge_pb2.CambarVideoEdge(
        id=edge, name=name, connection_state=video_edge_pb2.ONLINE, mono_channel=True,
        channels=[cambar_channel_pb2.CambarChannel(id=channel, name=name, source_aliases=aliases, room_id=room,
                                                   is_online=True, has_live_access=True)])


class DemoVideoWallCalls(fake_video_wall_cloud.Calls):
    """Answers each subscription with the demo cameras it names."""

    def request(self, index, request):
        super().request(index, request)
        if request.WhichOneof("kind") != "subscribe_request":
            return
        wanted = {(reference.channel_reference.video_edge_id, reference.channel_reference.channel_id)
                  for reference in request.subscribe_request.channel_space_references
                  if reference.space_id == SPACE_ID}
        channels = [video_wall_channel(*camera) for camera in CAMERAS if camera[:2] in wanted]
        Response = wall_response_pb2.StreamMultiSpaceVideoWallResponse
        response = Response(success=Response.Success(subscribe_response=Response.SubscribeResponse(
            video_wall=video_wall_pb2.VideoWall(channels=channels))))
        with fake_video_wall_cloud.LOCK:
            commands = self.calls[index]
        commands.put({"send": response.SerializeToString().hex()})


class AnsweringCalls(fake_video_wall_cloud.Calls):
    """A server stream that answers its one request with a fixed response and stays open."""

    def __init__(self, service, response):
        super().__init__(service)
        self.response = response

    def request(self, index, request):
        super().request(index, request)
        with fake_video_wall_cloud.LOCK:
            commands = self.calls[index]
        commands.put({"send": self.response.SerializeToString().hex()})


class DemoSpaceCambarCalls(AnsweringCalls):
    """The demo space's camera bar; a request for any other space stays open without an answer."""

    def request(self, index, request):
        if request.space_id == SPACE_ID:
            super().request(index, request)
        else:
            fake_video_wall_cloud.Calls.request(self, index, request)


class DemoSpacePeer(fake_cloud.SpacePeer):
    """The space's snapshot, then the stream stays open."""

    def stream(self, request, context):
        fake_cloud.record("SpaceService/stream", context, request)
        Response = space_stream_pb2.StreamSpaceUpdatesResponse
        yield Response(success=Response.Success(snapshot=space_pb2.Space(
            profile=space_profile_pb2.SpaceProfile(name=SPACE_NAME))))
        while context.is_active():
            threading.Event().wait(0.5)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--first-key-frame-lost", action="store_true",
                        help="each camera's stream loses the picture of its first key frame once connected")
    webrtc_camera.first_key_frame_lost = parser.parse_args().first_key_frame_lost
    server = grpc.server(futures.ThreadPoolExecutor(max_workers=64))
    webrtc_service_pb2_grpc.add_StreamWebrtcServiceServicer_to_server(
        fake_signalling_cloud.SignallingPeer(webrtc_camera.CameraSession), server)
    handler = fake_video_wall_cloud.handler
    ServerStreamPeer = fake_video_wall_cloud.ServerStreamPeer
    Spaces = spaces_response_pb2.StreamSpacesListResponse
    spaces = Spaces(success=Spaces.Success(spaces=[lite_space_pb2.LiteSpace(
        id=SPACE_ID, profile=space_profile_pb2.SpaceProfile(name=SPACE_NAME))]))
    Cambar = cambar_response_pb2.StreamCambarResponse
    cambar = Cambar(success=Cambar.Success(cambar=cambar_pb2.Cambar(
        space_name=SPACE_NAME, video_edges=[cambar_video_edge(*camera) for camera in CAMERAS],
        rooms=[cambar_room_pb2.CambarRoom(id=room, name=name) for room, name in ROOMS])))
    Lights = light_response_pb2.StreamLightDevicesResponse
    lights = Lights(success=Lights.Success(snapshot=Lights.Success.Snapshot()))
    server.add_generic_rpc_handlers([
        handler("stream_multi_space_video_wall.StreamMultiSpaceVideoWallService",
                fake_video_wall_cloud.VideoWallPeer(DemoVideoWallCalls("video_wall")).execute,
                wall_request_pb2.StreamMultiSpaceVideoWallRequest, grpc.stream_stream_rpc_method_handler),
        handler("stream_spaces_list.StreamSpacesListService",
                ServerStreamPeer(AnsweringCalls("spaces_list", spaces)).execute,
                spaces_request_pb2.StreamSpacesListRequest),
        handler("stream_cambar.StreamCambarService", ServerStreamPeer(DemoSpaceCambarCalls("cambar", cambar)).execute,
                cambar_request_pb2.StreamCambarRequest),
        handler("stream_light_devices.StreamLightDevicesService",
                ServerStreamPeer(AnsweringCalls("light_devices", lights)).execute,
                light_request_pb2.StreamLightDevicesRequest),
    ])
    space_service_pb2_grpc.add_SpaceServiceServicer_to_server(DemoSpacePeer(), server)
    ping_endpoints_pb2_grpc.add_PingPongServiceServicer_to_server(fake_cloud.PingPeer(True, 0), server)
    port = server.add_insecure_port("127.0.0.1:0")
    server.start()
    fake_signalling_cloud.emit(event="ready", port=port)
    sys.stdin.read()
    server.stop(0)


if __name__ == "__main__":
    main()
