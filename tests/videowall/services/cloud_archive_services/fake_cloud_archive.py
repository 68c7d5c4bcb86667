#!/usr/bin/env python3
"""A cloud peer on loopback for the cloud-archive clients: the two fragment listings and the two
fragment-address streams. Prints one JSON line per event; the first is {"event": "ready", "port": N}.

Listings answer from the request: space "refuse" gets a space_not_found failure, space "gone" the
status NOT_FOUND; otherwise three fragments of 10 s from the range's start, ids 1..3, and one time
zone entry. Streams answer Init with a playback limit of 90.5 s (video only; --playback-limit SECONDS
sets another), and each asked id with
OK and an address when the id is odd, MISSING when it is even, FAILED when it is 15.

A video stream opened for space "limited" also answers its Init with the failures
playback_limit_exceeded and bad_request.

The addresses point at an HTTP server of the same process: /fragment/N answers the body of N
("fragment N." repeated 200 times), 404 for N = 5 and 500 for N = 11. Addresses are pre-signed for an
hour, except N = 13 (no signature), N = 21 (ends 59 s from now) and N = 23 (ends 61 s from now).
N = 17 is answered with a local file's address, which a client must refuse; N = 19 is never answered.
/fragment/925 takes the request and stays silent; /fragment/927 sends its body in 25 pieces, 0.1 s apart
(numbers no media fragment of a test uses). --empty-body N (repeatable) answers /fragment/N with 200 and an
empty body, as storage sometimes does.

With --media DIR, /fragment/N answers the file DIR/N.mp4 (a real media fragment) or DIR/N.bin (metadata)
where one exists, and when DIR/listing.json exists, listings answer from it instead: {"ST_MAIN": [[id,
start, seconds], ...], "ST_SUB": [...], "A": [...], "Figures": [...]} by stream or metadata type (whole
seconds, those overlapping the requested range), and one time zone entry of offset 0."""

import argparse
import datetime
import os
import http.server
import json
import sys
import threading
import time
from concurrent import futures

import grpc

from v3.hx27svc.commonmodels import response_pb2
from v3.hx27svc.commonmodels.video.videoedge.cloudarchive import fragment_status_pb2
from v3.hx27svc.service.find_all_cloud_archive_metadata_fragments_info import response_pb2 as metadata_info_pb2
from v3.hx27svc.service.find_all_cloud_archive_metadata_fragments_info import service_pb2_grpc as metadata_info_grpc
from v3.hx27svc.service.find_all_cloud_archive_video_fragments_info import response_pb2 as video_info_pb2
from v3.hx27svc.service.find_all_cloud_archive_video_fragments_info import service_pb2_grpc as video_info_grpc
from v3.hx27svc.service.stream_cloud_archive_metadata_fragments_content import response_pb2 as metadata_content_pb2
from v3.hx27svc.service.stream_cloud_archive_metadata_fragments_content import service_pb2_grpc as metadata_content_grpc
from v3.hx27svc.service.stream_cloud_archive_video_fragments_content import response_pb2 as video_content_pb2
from v3.hx27svc.service.stream_cloud_archive_video_fragments_content import service_pb2_grpc as video_content_grpc

LOCK = threading.Lock()
OK = fragment_status_pb2.FRAGMENT_STATUS_OK
MISSING = fragment_status_pb2.FRAGMENT_STATUS_MISSING


def emit(**event):
    with LOCK:
        sys.stdout.write(json.dumps(event) + "\n")
        sys.stdout.flush()


def record(method, request):
    emit(event="call", method=method, time=time.monotonic(), request=request.SerializeToString().hex())


def media_listing(request):
    """The fragments of DIR/listing.json for a request, or None without that file."""
    if MEDIA_DIR[0] is None or not os.path.exists(os.path.join(MEDIA_DIR[0], "listing.json")):
        return None
    with open(os.path.join(MEDIA_DIR[0], "listing.json")) as listing_file:
        described = json.load(listing_file)
    field = request.DESCRIPTOR.fields_by_name.get("stream_type")
    kind = field.enum_type.values_by_number[request.stream_type].name if field else request.metadata_type
    low = request.timestamp_range.min_value.seconds
    high = request.timestamp_range.max_value.seconds
    return [entry for entry in described.get(kind, []) if entry[1] < high and entry[1] + entry[2] > low]


def listing(Response, info_field, request, context):
    if request.space_id == "gone":
        context.abort(grpc.StatusCode.NOT_FOUND, "no such space")
    if request.space_id == "refuse":
        return Response(failure=Response.Failure(space_not_found=response_pb2.Error()))
    success = Response.Success()
    start = request.timestamp_range.min_value.seconds
    described = media_listing(request)
    if described is not None:
        for fragment_id, fragment_start, seconds in described:
            info = getattr(success, info_field).add()
            info.fragment_id = fragment_id
            info.timestamp.seconds = fragment_start
            info.duration.seconds = seconds
        zone = success.time_zone_map.add()
        zone.timestamp.seconds = start
        return Response(success=success)
    for index in range(3):
        info = getattr(success, info_field).add()
        info.fragment_id = index + 1
        info.timestamp.seconds = start + 10 * index
        info.timestamp.nanos = 500
        info.duration.seconds = 10
    zone = success.time_zone_map.add()
    zone.timestamp.seconds = start
    zone.offset.seconds = 3600
    return Response(success=success)


class VideoInfoPeer(video_info_grpc.FindAllCloudArchiveVideoFragmentsInfoServiceServicer):
    def execute(self, request, context):
        record("FindAllCloudArchiveVideoFragmentsInfoService/execute", request)
        return listing(video_info_pb2.FindAllCloudArchiveVideoFragmentsInfoResponse, "fragments_info", request, context)


class MetadataInfoPeer(metadata_info_grpc.FindAllCloudArchiveMetadataFragmentsInfoServiceServicer):
    def execute(self, request, context):
        record("FindAllCloudArchiveMetadataFragmentsInfoService/execute", request)
        return listing(metadata_info_pb2.FindAllCloudArchiveMetadataFragmentsInfoResponse, "fragments_info", request,
                       context)


HTTP_PORT = [0]
MEDIA_DIR = [None]
PLAYBACK_LIMIT = [90.5]
EMPTY_BODIES = set()


def body(fragment_id):
    if MEDIA_DIR[0] is not None:
        for name in ("%d.mp4" % fragment_id, "%d.bin" % fragment_id):
            path = os.path.join(MEDIA_DIR[0], name)
            if os.path.exists(path):
                with open(path, "rb") as media:
                    return media.read()
    return (b"fragment %d." % fragment_id) * 200


def address(fragment_id):
    if fragment_id == 17:
        return "file:///etc/hostname"
    base = "http://127.0.0.1:%d/fragment/%d" % (HTTP_PORT[0], fragment_id)
    if fragment_id == 13:
        return base
    # The date has whole seconds: rounded up, so that the lifetime counts from no earlier than now.
    now = datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0) + datetime.timedelta(seconds=1)
    lifetime = {21: 59, 23: 61}.get(fragment_id, 3600)
    return base + "?X-Amz-Date=%s&X-Amz-Expires=%d" % (now.strftime("%Y%m%dT%H%M%SZ"), lifetime)


class FragmentHandler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        fragment_id = int(self.path.split("?")[0].rsplit("/", 1)[1])
        emit(event="http", fragment=fragment_id, user_agent=self.headers.get("User-Agent", ""),
             headers=len(self.headers))
        if fragment_id == 925:
            # Held until the client gives up; the server's threads are daemons.
            threading.Event().wait()
        code = {5: 404, 11: 500}.get(fragment_id, 200)
        payload = body(fragment_id) if code == 200 else b"no"
        if fragment_id in EMPTY_BODIES:
            payload = b""
        self.send_response(code)
        self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        if fragment_id != 927:
            self.wfile.write(payload)
            return
        pieces = 25
        size = -(-len(payload) // pieces)
        try:
            for start in range(0, len(payload), size):
                self.wfile.write(payload[start:start + size])
                self.wfile.flush()
                time.sleep(0.1)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the client gave up on it

    def log_message(self, *arguments):
        pass


def content(Response, method, request_iterator, init_answer):
    for request in request_iterator:
        record(method, request)
        if request.WhichOneof("type") == "init":
            if init_answer is not None:
                yield init_answer
            # Only the video stream's failures know the playback limit.
            if request.init.space_id == "limited" and "playback_limit_exceeded" in Response.Failure.DESCRIPTOR.fields_by_name:
                # Refusals that leave the call open.
                yield Response(failure=Response.Failure(playback_limit_exceeded=response_pb2.Error()))
                yield Response(failure=Response.Failure(bad_request=response_pb2.Error()))
            continue
        for entry in request.get.entries:
            if entry.fragment_id == 19:
                continue
            status = OK if entry.fragment_id % 2 else MISSING
            if entry.fragment_id == 15:
                status = fragment_status_pb2.FRAGMENT_STATUS_FAILED
            answer = Response.FragmentContent(fragment_id=entry.fragment_id, status=status)
            if status == OK:
                answer.content_url = address(entry.fragment_id)
            yield Response(success=Response.Success(fragment_content=answer))


class VideoContentPeer(video_content_grpc.StreamCloudArchiveVideoFragmentsContentServiceServicer):
    def execute(self, request_iterator, context):
        Response = video_content_pb2.StreamCloudArchiveVideoFragmentsContentResponse
        init = Response(success=Response.Success(init=Response.Init()))
        seconds, fraction = divmod(PLAYBACK_LIMIT[0], 1)
        init.success.init.playback_duration_interval.seconds = int(seconds)
        init.success.init.playback_duration_interval.nanos = int(round(fraction * 1e9))
        yield from content(Response, "StreamCloudArchiveVideoFragmentsContentService/execute", request_iterator, init)


class MetadataContentPeer(metadata_content_grpc.StreamCloudArchiveMetadataFragmentsContentServiceServicer):
    def execute(self, request_iterator, context):
        Response = metadata_content_pb2.StreamCloudArchiveMetadataFragmentsContentResponse
        yield from content(Response, "StreamCloudArchiveMetadataFragmentsContentService/execute", request_iterator,
                           None)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--media")
    parser.add_argument("--playback-limit", type=float, default=90.5)
    parser.add_argument("--empty-body", type=int, action="append", default=[])
    arguments = parser.parse_args()
    EMPTY_BODIES.update(arguments.empty_body)
    MEDIA_DIR[0] = arguments.media
    PLAYBACK_LIMIT[0] = arguments.playback_limit
    server = grpc.server(futures.ThreadPoolExecutor(max_workers=8))
    video_info_grpc.add_FindAllCloudArchiveVideoFragmentsInfoServiceServicer_to_server(VideoInfoPeer(), server)
    metadata_info_grpc.add_FindAllCloudArchiveMetadataFragmentsInfoServiceServicer_to_server(MetadataInfoPeer(), server)
    video_content_grpc.add_StreamCloudArchiveVideoFragmentsContentServiceServicer_to_server(VideoContentPeer(), server)
    metadata_content_grpc.add_StreamCloudArchiveMetadataFragmentsContentServiceServicer_to_server(
        MetadataContentPeer(), server)
    web = http.server.ThreadingHTTPServer(("127.0.0.1", 0), FragmentHandler)
    HTTP_PORT[0] = web.server_address[1]
    threading.Thread(target=web.serve_forever, daemon=True).start()
    port = server.add_insecure_port("127.0.0.1:0")
    server.start()
    emit(event="ready", port=port, http_port=HTTP_PORT[0])
    # Ends when the test closes stdin or kills the process.
    sys.stdin.read()
    server.stop(0)


if __name__ == "__main__":
    main()
