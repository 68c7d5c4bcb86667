"""The scripted cloud answers each of the eighteen request services of the cloud API as scripted, in
its call kind, and records each request so that protoc reads it with the request's own schema.

Arguments: the scripted cloud's script, the proto source folder."""

import importlib
import json
import subprocess
import sys
import unittest

import grpc
from google.protobuf import descriptor_pool, message_factory

SCRIPT = sys.argv.pop(1)
PROTO_DIR = sys.argv.pop(1)

# Package word, service, call kind.
SERVICES = [
    ("stream_cloud_archive_video_fragments_content", "StreamCloudArchiveVideoFragmentsContentService", "bidi"),
    ("stream_cloud_archive_metadata_fragments_content", "StreamCloudArchiveMetadataFragmentsContentService", "bidi"),
    ("find_all_cloud_archive_video_fragments_info", "FindAllCloudArchiveVideoFragmentsInfoService", "unary"),
    ("find_all_cloud_archive_metadata_fragments_info", "FindAllCloudArchiveMetadataFragmentsInfoService", "unary"),
    ("get_channel_calendar", "GetChannelCalendarService", "unary"),
    ("set_video_edge_channel_ptz_preset", "SetVideoEdgeChannelPtzPresetService", "unary"),
    ("add_video_edge_channel_ptz_preset", "AddVideoEdgeChannelPtzPresetService", "unary"),
    ("remove_video_edge_channel_ptz_preset", "RemoveVideoEdgeChannelPtzPresetService", "unary"),
    ("go_to_video_edge_channel_ptz_preset", "GoToVideoEdgeChannelPtzPresetService", "unary"),
    ("get_video_edge_channel_ptz_presets", "GetVideoEdgeChannelPtzPresetsService", "unary"),
    ("trigger_video_edge_channel_ptz_autofocus", "TriggerVideoEdgeChannelPtzAutofocusService", "unary"),
    ("send_feedback_on_video_functionality", "SendFeedbackOnVideoFunctionalityService", "unary"),
    ("confirm_video_detection_feedback_report_reminder", "ConfirmVideoDetectionFeedbackReportReminderService",
     "unary"),
    ("get_video_detection_feedback_report_reminder_config", "GetVideoDetectionFeedbackReportReminderConfigService",
     "unary"),
    ("stream_light_devices", "StreamLightDevicesService", "server"),
    ("stream_home_automation_control", "StreamHomeAutomationControlService", "server"),
    ("stream_ring_bell_event_updates", "StreamRingBellEventUpdatesService", "server"),
    ("update_ring_bell_event", "UpdateRingBellEventService", "unary"),
]
PACKAGE = "systems.orvo.api.ecosystem.v3.hx27svc.service."


def message_class(descriptor):
    if hasattr(message_factory, "GetMessageClass"):
        return message_factory.GetMessageClass(descriptor)
    return message_factory.MessageFactory(descriptor_pool.Default()).GetPrototype(descriptor)


def probe(request_class):
    """A request with its first string field set, so that its bytes are not empty."""
    request = request_class()
    for field in request.DESCRIPTOR.fields:
        if field.type == field.TYPE_STRING and field.label != field.LABEL_REPEATED:
            setattr(request, field.name, "probe-" + field.name)
            break
    return request


def decoded(full_name, file, data):
    return subprocess.run(["protoc", "--decode=" + full_name, "-I" + PROTO_DIR, file], input=data,
                          capture_output=True, check=True).stdout.decode()


class ScriptedCloudTest(unittest.TestCase):
    def setUp(self):
        answers = []
        for word, service, kind in SERVICES:
            # One failure for the unary services, two messages for the streams.
            answer = "failure { bad_request {} }" if kind == "unary" else "success {}||failure { bad_request {} }"
            answers += ["--answer", f"{service}={answer}"]
        self.peer = subprocess.Popen([sys.executable, SCRIPT] + answers, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True)
        ready = json.loads(self.peer.stdout.readline())
        self.assertEqual(ready["event"], "ready")
        self.channel = grpc.insecure_channel(f"127.0.0.1:{ready['port']}")

    def tearDown(self):
        self.channel.close()
        self.peer.stdin.close()
        self.peer.wait(timeout=10)

    def test_every_path_answers_as_scripted_and_records_its_request(self):
        requests = {}
        for word, service, kind in SERVICES:
            module = importlib.import_module(f"v3.hx27svc.service.{word}.service_pb2")
            method = module.DESCRIPTOR.services_by_name[service].methods_by_name["execute"]
            request_class = message_class(method.input_type)
            response_class = message_class(method.output_type)
            path = f"/{PACKAGE}{word}.{service}/execute"
            request = probe(request_class)
            requests[path] = (request, method.input_type.full_name, f"v3/hx27svc/service/{word}/request.proto")
            arguments = dict(request_serializer=request_class.SerializeToString,
                             response_deserializer=response_class.FromString)
            with self.subTest(path=path):
                if kind == "unary":
                    response = self.channel.unary_unary(path, **arguments)(request, timeout=10)
                    self.assertEqual(response.WhichOneof("response"), "failure")
                    self.assertEqual(response.failure.WhichOneof("error"), "bad_request")
                else:
                    call = (self.channel.stream_stream(path, **arguments)(iter([request]), timeout=10) if kind == "bidi"
                            else self.channel.unary_stream(path, **arguments)(request, timeout=10))
                    self.assertEqual([answer.WhichOneof("response") for answer in call], ["success", "failure"])

        self.peer.stdin.close()
        calls = {}
        for line in self.peer.stdout:
            event = json.loads(line)
            if event["event"] == "call":
                calls[event["method"]] = event
        self.assertEqual(sorted(calls), sorted(requests))
        for path, (request, full_name, file) in requests.items():
            with self.subTest(path=path):
                data = bytes.fromhex(calls[path]["request"])
                self.assertEqual(data, request.SerializeToString())
                fields = [field.name for field, _ in request.ListFields()]
                expected = f'{fields[0]}: "probe-{fields[0]}"' if fields else ""
                self.assertEqual(decoded(full_name, file, data).strip(), expected)
                self.assertEqual(calls[path]["text"], expected)


if __name__ == "__main__":
    unittest.main()
