"""A cloud peer whose answers the test gives on the command line, for the request services.

Every method of the imported services is served: the eighteen request services of the cloud API,
the access request, the PTZ home calls and the archive export order. Arguments:
  --answer METHOD=ANSWER   METHOD is the service name (its last part is enough) with or without
                           "/execute". For a unary method ANSWER is the response in protobuf text
                           format, "hex:BYTES" for a response given as its wire bytes (fields the
                           schema lacks included), or "status:CODE" (a gRPC status name) to fail
                           the call. For a server-streaming or bidirectional method it is the
                           responses separated by "||", followed by "||hold" when the stream must
                           stay open until the client leaves; a bidirectional method sends them
                           after the first request.
  --delay METHOD=MS        wait that long before answering.
Without an answer a unary method returns the empty response and a stream ends at once.
Events on stdout (JSON lines): ready, call (method, request as hex and as text; for a bidirectional
method one per request), cancelled (method: the client left a unary call before its answer),
stream_end (method, whether the client cancelled it).
"""

import argparse
import json
import sys
import threading
import time
from concurrent import futures

import grpc
from google.protobuf import descriptor_pool, message_factory, text_format

from v3.hx27svc.service.add_video_edge_channel_ptz_preset import service_pb2 as _add  # noqa: F401
from v3.hx27svc.service.remove_video_edge_channel_ptz_preset import service_pb2 as _remove  # noqa: F401
from v3.hx27svc.service.set_video_edge_channel_ptz_preset import service_pb2 as _set  # noqa: F401
from v3.hx27svc.service.go_to_video_edge_channel_ptz_preset import service_pb2 as _go_to  # noqa: F401
from v3.hx27svc.service.get_video_edge_channel_ptz_presets import service_pb2 as _get  # noqa: F401
from v3.hx27svc.service.trigger_video_edge_channel_ptz_autofocus import service_pb2 as _autofocus  # noqa: F401
from v3.hx27svc.service.update_ring_bell_event import service_pb2 as _update  # noqa: F401
from v3.hx27svc.service.stream_ring_bell_event_updates import service_pb2 as _stream  # noqa: F401
from v3.hx27svc.service.confirm_video_detection_feedback_report_reminder import service_pb2 as _confirm  # noqa: F401
from v3.hx27svc.service.get_video_detection_feedback_report_reminder_config import service_pb2 as _config  # noqa: F401
from v3.hx27svc.service.stream_cloud_archive_video_fragments_content import service_pb2 as _video_content  # noqa: F401
from v3.hx27svc.service.stream_cloud_archive_metadata_fragments_content import (  # noqa: F401
    service_pb2 as _meta_content)
from v3.hx27svc.service.find_all_cloud_archive_video_fragments_info import service_pb2 as _video_info  # noqa: F401
from v3.hx27svc.service.find_all_cloud_archive_metadata_fragments_info import service_pb2 as _meta_info  # noqa: F401
from v3.hx27svc.service.get_channel_calendar import service_pb2 as _calendar  # noqa: F401
from v3.hx27svc.service.send_feedback_on_video_functionality import service_pb2 as _feedback  # noqa: F401
from v3.hx27svc.service.stream_light_devices import service_pb2 as _lights  # noqa: F401
from v3.hx27svc.service.stream_home_automation_control import service_pb2 as _automation  # noqa: F401
from v3.hx27svc.service.request_access_in_space import service_pb2 as _access  # noqa: F401
from v2.video.videoedge.channel.ptz import channel_ptz_service_pb2 as _home  # noqa: F401
from v2.video.videoedge.archive import video_edge_archive_service_pb2 as _export  # noqa: F401

SERVICES = [module.DESCRIPTOR.services_by_name[name] for module, name in [
    (_add, "AddVideoEdgeChannelPtzPresetService"),
    (_remove, "RemoveVideoEdgeChannelPtzPresetService"),
    (_set, "SetVideoEdgeChannelPtzPresetService"),
    (_go_to, "GoToVideoEdgeChannelPtzPresetService"),
    (_get, "GetVideoEdgeChannelPtzPresetsService"),
    (_autofocus, "TriggerVideoEdgeChannelPtzAutofocusService"),
    (_update, "UpdateRingBellEventService"),
    (_stream, "StreamRingBellEventUpdatesService"),
    (_confirm, "ConfirmVideoDetectionFeedbackReportReminderService"),
    (_config, "GetVideoDetectionFeedbackReportReminderConfigService"),
    (_video_content, "StreamCloudArchiveVideoFragmentsContentService"),
    (_meta_content, "StreamCloudArchiveMetadataFragmentsContentService"),
    (_video_info, "FindAllCloudArchiveVideoFragmentsInfoService"),
    (_meta_info, "FindAllCloudArchiveMetadataFragmentsInfoService"),
    (_calendar, "GetChannelCalendarService"),
    (_feedback, "SendFeedbackOnVideoFunctionalityService"),
    (_lights, "StreamLightDevicesService"),
    (_automation, "StreamHomeAutomationControlService"),
    (_access, "RequestAccessInSpaceService"),
    (_home, "ChannelPtzService"),
    (_export, "VideoEdgeArchiveService"),
]]

LOCK = threading.Lock()


def emit(**event):
    with LOCK:
        sys.stdout.write(json.dumps(event) + "\n")
        sys.stdout.flush()


def record(path, request):
    emit(event="call", method=path, request=request.SerializeToString().hex(),
         text=text_format.MessageToString(request, as_one_line=True))


def message_class(descriptor):
    if hasattr(message_factory, "GetMessageClass"):
        return message_factory.GetMessageClass(descriptor)
    return message_factory.MessageFactory(descriptor_pool.Default()).GetPrototype(descriptor)


def lookup(table, service, method):
    """The entry for "Service/method", "Service" or the full names."""
    for key in (f"{service.full_name}/{method.name}", service.full_name, f"{service.name}/{method.name}",
                service.name):
        if key in table:
            return table[key]
    return None


def wait(context, seconds):
    """Sleeps that long or until the client has left."""
    end = time.monotonic() + seconds
    while time.monotonic() < end and context.is_active():
        time.sleep(0.01)


def make_handlers(answers, delays):
    handlers = []
    for service in SERVICES:
        methods = {}
        for method in service.methods:
            request_class = message_class(method.input_type)
            response_class = message_class(method.output_type)
            path = f"/{service.full_name}/{method.name}"
            answer = lookup(answers, service, method)
            delay = (lookup(delays, service, method) or 0) / 1000.0

            def respond(text, context, response_class=response_class):
                if text.startswith("status:"):
                    context.abort(getattr(grpc.StatusCode, text[len("status:"):]), "scripted failure")
                if text.startswith("hex:"):
                    return response_class.FromString(bytes.fromhex(text[len("hex:"):]))
                return text_format.Parse(text, response_class())

            def replies(context, path=path, answer=answer, delay=delay, respond=respond):
                wait(context, delay)
                parts = answer.split("||") if answer else []
                hold = bool(parts) and parts[-1] == "hold"
                if hold:
                    parts = parts[:-1]
                try:
                    for part in parts:
                        yield respond(part, context)
                except GeneratorExit:
                    # A client that cancels while an answer waits to go out: gRPC closes the
                    # generator at its yield, and the end is reported all the same.
                    emit(event="stream_end", method=path, cancelled=not context.is_active())
                    raise
                while hold and context.is_active():
                    time.sleep(0.02)
                emit(event="stream_end", method=path, cancelled=not context.is_active())

            if method.client_streaming and method.server_streaming:
                def conversation(requests, context, path=path, replies=replies):
                    # The requests are read on a thread of their own, so that each is recorded
                    # while the replies go out.
                    first = threading.Event()

                    def read():
                        for request in requests:
                            record(path, request)
                            first.set()
                        first.set()

                    threading.Thread(target=read, daemon=True).start()
                    first.wait()
                    yield from replies(context)

                methods[method.name] = grpc.stream_stream_rpc_method_handler(
                    conversation, request_deserializer=request_class.FromString,
                    response_serializer=response_class.SerializeToString)
            elif method.server_streaming:
                def stream(request, context, path=path, replies=replies):
                    record(path, request)
                    yield from replies(context)

                methods[method.name] = grpc.unary_stream_rpc_method_handler(
                    stream, request_deserializer=request_class.FromString,
                    response_serializer=response_class.SerializeToString)
            else:
                def unary(request, context, path=path, answer=answer, delay=delay, respond=respond,
                          response_class=response_class):
                    record(path, request)
                    wait(context, delay)
                    if not context.is_active():
                        emit(event="cancelled", method=path)
                        return response_class()
                    return respond(answer, context) if answer else response_class()

                methods[method.name] = grpc.unary_unary_rpc_method_handler(
                    unary, request_deserializer=request_class.FromString,
                    response_serializer=response_class.SerializeToString)
        handlers.append(grpc.method_handlers_generic_handler(service.full_name, methods))
    return handlers


def pairs(values, convert=str):
    table = {}
    for value in values:
        key, _, rest = value.partition("=")
        table[key] = convert(rest)
    return table


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--answer", action="append", default=[])
    parser.add_argument("--delay", action="append", default=[])
    arguments = parser.parse_args()

    server = grpc.server(futures.ThreadPoolExecutor(max_workers=16))
    server.add_generic_rpc_handlers(make_handlers(pairs(arguments.answer), pairs(arguments.delay, int)))
    port = server.add_insecure_port("127.0.0.1:0")
    server.start()
    emit(event="ready", port=port)
    # Ends when the test closes stdin or kills the process.
    sys.stdin.read()
    server.stop(0)


if __name__ == "__main__":
    main()
