"""The references of the latency benchmark: COUNT streams of the test cameras received by GStreamer
alone and decoded into `avdec_h264 ! fakesink sync=false`, with nothing of the program.

    stamp_receiver.py ROW webrtc ADDRESS COUNT   signalling calls to the cloud at ADDRESS, each
                                                 received by webrtcbin (webrtcbin_receiver.py)
    stamp_receiver.py ROW rtsp URL COUNT         URL/1 .. URL/COUNT, each through
                                                 `rtspsrc latency=0 ! rtph264depay`

For each decoded picture, as it reaches the sink, prints {"stream": K (from 0), "at": CLOCK_MONOTONIC
nanoseconds, "row": the picture's row ROW of luma values, in hex} on standard output; the benchmark
reads the picture's stamp from that row. Ends when standard input closes."""

import json
import os
import sys
import threading
import time

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstVideo", "1.0")
from gi.repository import Gst, GstVideo  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "live_decode"))

PRINTING = threading.Lock()


def watch(sink, stream, row):
    """Prints each picture that reaches sink, with the time it did."""

    def on_buffer(pad, info):
        at = time.monotonic_ns()
        video = GstVideo.VideoInfo.new_from_caps(pad.get_current_caps())
        luma = info.get_buffer().extract_dup(video.offset[0] + row * video.stride[0], video.width)
        line = json.dumps({"stream": stream, "at": at, "row": luma.hex()})
        with PRINTING:
            sys.stdout.write(line + "\n")
            sys.stdout.flush()
        return Gst.PadProbeReturn.OK

    sink.get_static_pad("sink").add_probe(Gst.PadProbeType.BUFFER, on_buffer)


def receive_webrtc(address, count, row):
    import grpc
    import webrtcbin_receiver
    from v3.hx27svc.service.stream_webrtc import service_pb2_grpc

    channel = grpc.insecure_channel(address)
    stub = service_pb2_grpc.StreamWebrtcServiceStub(channel)
    receivers = [webrtcbin_receiver.Receiver(stub, number, lambda sink, stream=number - 1: watch(sink, stream, row))
                 for number in range(1, count + 1)]

    def close():
        for receiver in receivers:
            receiver.close()
        channel.close()

    return close


def receive_rtsp(url, count, row):
    pipelines = []
    for number in range(1, count + 1):
        pipeline = Gst.parse_launch(f'rtspsrc location="{url}/{number}" latency=0 ! rtph264depay ! avdec_h264 '
                                    "! fakesink sync=false name=sink")
        watch(pipeline.get_by_name("sink"), number - 1, row)
        pipeline.set_state(Gst.State.PLAYING)
        pipelines.append(pipeline)

    def close():
        for pipeline in pipelines:
            pipeline.set_state(Gst.State.NULL)

    return close


def main():
    row, path, source, count = int(sys.argv[1]), sys.argv[2], sys.argv[3], int(sys.argv[4])
    Gst.init(None)
    close = (receive_webrtc if path == "webrtc" else receive_rtsp)(source, count, row)
    sys.stdin.read()
    close()


if __name__ == "__main__":
    main()
