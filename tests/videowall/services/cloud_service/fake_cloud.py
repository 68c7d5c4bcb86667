"""A fake cloud on loopback for the cloud services' tests. It prints one JSON object per line on
stdout: first {"event": "ready", "port": N, ...}, then one {"event": "call", ...} for every call it
receives (method, initial metadata, time, request bytes in hex), {"event": "ping", ...} for every
ping and {"event": "ping-stream-ended", ...} when a ping stream ends, whoever ended it. Its behaviour is chosen on the command line."""

import argparse
import datetime
import json
import os
import sys
import threading
import time
from concurrent import futures

import grpc

from v1.hub.main import commands_pb2, hub_service_pb2_grpc  # noqa: E402
from v1.ping import ping_endpoints_pb2, ping_endpoints_pb2_grpc  # noqa: E402
from v2.common.space import current_member_pb2, space_pb2, space_profile_pb2  # noqa: E402
from v2.space import space_service_pb2_grpc, space_stream_pb2  # noqa: E402
from v2.common.error import error_pb2  # noqa: E402
from v2.video.videoedge.archive import export_request_pb2, video_edge_archive_service_pb2_grpc  # noqa: E402
from v2.video.videoedge.channel.ptz import channel_ptz_service_pb2_grpc  # noqa: E402
from v2.video.videoedge.channel.ptz import go_to_ptz_home_request_pb2, set_ptz_home_request_pb2  # noqa: E402
from v3.hx27svc.commonmodels import response_pb2  # noqa: E402
from v3.hx27svc.service.request_access_in_space import response_pb2 as access_response_pb2  # noqa: E402
from v3.hx27svc.service.request_access_in_space import service_pb2_grpc as access_service_pb2_grpc  # noqa: E402

LOCK = threading.Lock()


def emit(**event):
    with LOCK:
        sys.stdout.write(json.dumps(event) + "\n")
        sys.stdout.flush()


def record(method, context, request):
    emit(event="call", method=method, time=time.monotonic(),
         metadata=[[key, value] for key, value in context.invocation_metadata()],
         request=request.SerializeToString().hex() if request is not None else "")


class AccessPeer(access_service_pb2_grpc.RequestAccessInSpaceServiceServicer):
    def execute(self, request, context):
        record("RequestAccessInSpaceService/execute", context, request)
        Response = access_response_pb2.RequestAccessInSpaceResponse
        return Response(failure=Response.Failure(permission_denied=response_pb2.Error()))


class ExportPeer(video_edge_archive_service_pb2_grpc.VideoEdgeArchiveServiceServicer):
    def exportArchive(self, request, context):
        record("VideoEdgeArchiveService/exportArchive", context, request)
        Response = export_request_pb2.ExportArchiveResponse
        return Response(failure=Response.Failure(too_many_parallel_exports=error_pb2.DefaultError()))


class PtzPeer(channel_ptz_service_pb2_grpc.ChannelPtzServiceServicer):
    """Stores a home position; cannot reach it for now."""

    def setHome(self, request, context):
        record("ChannelPtzService/setHome", context, request)
        return set_ptz_home_request_pb2.SetChannelPtzHomeResponse(success=error_pb2.Success())

    def goToHome(self, request, context):
        record("ChannelPtzService/goToHome", context, request)
        Response = go_to_ptz_home_request_pb2.GoToChannelPtzHomeResponse
        return Response(failure=Response.Failure(ptz_temporary_unavailable=error_pb2.DefaultError()))


class SpacePeer(space_service_pb2_grpc.SpaceServiceServicer):
    """Each call: a snapshot, an update list (profile, whole space, current member), then an abort."""

    def stream(self, request, context):
        record("SpaceService/stream", context, request)
        Response = space_stream_pb2.StreamSpaceUpdatesResponse
        Update = Response.Success.Update
        snapshot = space_pb2.Space(profile=space_profile_pb2.SpaceProfile(name="Home"))
        snapshot.rooms.add(id="r1", name="Hall")
        yield Response(success=Response.Success(snapshot=snapshot))
        updates = Response.Success.Updates(updates=[
            Update(profile=space_profile_pb2.SpaceProfile(name="Cottage")),
            Update(space=space_pb2.Space()),
            Update(current_member=current_member_pb2.CurrentMember()),
        ])
        yield Response(success=Response.Success(updates=updates))
        time.sleep(0.05)
        context.abort(grpc.StatusCode.PERMISSION_DENIED, "not a member")


class PingPeer(ping_endpoints_pb2_grpc.PingPongServiceServicer):
    def __init__(self, answer, end_after):
        self.answer = answer
        self.end_after = end_after

    def pingPongStream(self, request_iterator, context):
        record("PingPongService/pingPongStream", context, None)
        context.add_callback(lambda: emit(event="ping-stream-ended", time=time.monotonic()))
        for count, ping in enumerate(request_iterator, 1):
            emit(event="ping", time=time.monotonic(), seconds=ping.timestamp.seconds)
            if count == self.end_after:
                return
            if self.answer:
                pong = ping_endpoints_pb2.Pong()
                pong.ping_timestamp.CopyFrom(ping.timestamp)
                yield pong


class HubPeer(hub_service_pb2_grpc.HubServiceServicer):
    def __init__(self, answer):
        self.answer = answer

    def sendHubCommand(self, request, context):
        record("HubService/sendHubCommand", context, request)
        return commands_pb2.HubCommand.Result(answer=commands_pb2.HubCommand.Answer.Value(self.answer))


def make_ca(name):
    from cryptography import x509
    from cryptography.hazmat.primitives import hashes
    from cryptography.hazmat.primitives.asymmetric import ec
    from cryptography.x509.oid import NameOID

    key = ec.generate_private_key(ec.SECP256R1())
    subject = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, name)])
    now = datetime.datetime.now(datetime.timezone.utc)
    cert = (x509.CertificateBuilder().subject_name(subject).issuer_name(subject).public_key(key.public_key())
            .serial_number(x509.random_serial_number()).not_valid_before(now - datetime.timedelta(days=1))
            .not_valid_after(now + datetime.timedelta(days=1))
            .add_extension(x509.BasicConstraints(ca=True, path_length=None), critical=True)
            .sign(key, hashes.SHA256()))
    return key, cert


def make_server_credentials(directory):
    import ipaddress

    from cryptography import x509
    from cryptography.hazmat.primitives import hashes, serialization
    from cryptography.hazmat.primitives.asymmetric import ec
    from cryptography.x509.oid import NameOID

    ca_key, ca_cert = make_ca("fake cloud test CA")
    _, other_cert = make_ca("another test CA")
    key = ec.generate_private_key(ec.SECP256R1())
    now = datetime.datetime.now(datetime.timezone.utc)
    cert = (x509.CertificateBuilder()
            .subject_name(x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, "localhost")]))
            .issuer_name(ca_cert.subject).public_key(key.public_key()).serial_number(x509.random_serial_number())
            .not_valid_before(now - datetime.timedelta(days=1)).not_valid_after(now + datetime.timedelta(days=1))
            .add_extension(x509.SubjectAlternativeName([x509.DNSName("localhost"),
                                                        x509.IPAddress(ipaddress.ip_address("127.0.0.1"))]),
                           critical=False)
            .sign(ca_key, hashes.SHA256()))
    pem = serialization.Encoding.PEM
    paths = {"ca": os.path.join(directory, "ca.pem"), "other_ca": os.path.join(directory, "other_ca.pem")}
    with open(paths["ca"], "wb") as file:
        file.write(ca_cert.public_bytes(pem))
    with open(paths["other_ca"], "wb") as file:
        file.write(other_cert.public_bytes(pem))
    private = key.private_bytes(pem, serialization.PrivateFormat.PKCS8, serialization.NoEncryption())
    return grpc.ssl_server_credentials([(private, cert.public_bytes(pem))]), paths


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tls-dir", help="serve TLS; the CA files are written here")
    parser.add_argument("--silent-pings", action="store_true", help="never answer a ping")
    parser.add_argument("--end-pings-after", type=int, default=0, help="end the stream with OK at that ping")
    parser.add_argument("--hub-answer", default="SUCCESS")
    arguments = parser.parse_args()

    server = grpc.server(futures.ThreadPoolExecutor(max_workers=16))
    access_service_pb2_grpc.add_RequestAccessInSpaceServiceServicer_to_server(AccessPeer(), server)
    space_service_pb2_grpc.add_SpaceServiceServicer_to_server(SpacePeer(), server)
    video_edge_archive_service_pb2_grpc.add_VideoEdgeArchiveServiceServicer_to_server(ExportPeer(), server)
    channel_ptz_service_pb2_grpc.add_ChannelPtzServiceServicer_to_server(PtzPeer(), server)
    ping_endpoints_pb2_grpc.add_PingPongServiceServicer_to_server(PingPeer(not arguments.silent_pings, arguments.end_pings_after), server)
    hub_service_pb2_grpc.add_HubServiceServicer_to_server(HubPeer(arguments.hub_answer), server)
    paths = {}
    if arguments.tls_dir:
        credentials, paths = make_server_credentials(arguments.tls_dir)
        port = server.add_secure_port("127.0.0.1:0", credentials)
    else:
        port = server.add_insecure_port("127.0.0.1:0")
    server.start()
    emit(event="ready", port=port, **paths)
    # Ends when the test closes stdin or kills the process.
    sys.stdin.read()
    server.stop(0)


if __name__ == "__main__":
    main()
