"""The references of the latency benchmark: COUNT streams of the test cameras received by GStreamer
alone and decoded into `avdec_h264 ! fakesink sync=false`, with nothing of the program.

    stamp_receiver.py ROW webrtc ADDRESS COUNT [--screen GEOMETRY...]
        signalling calls to the cloud at ADDRESS, each received by webrtcbin (webrtcbin_receiver.py)
    stamp_receiver.py ROW rtsp URL COUNT [--screen GEOMETRY...]
        URL/1 .. URL/COUNT, each through `rtspsrc latency=0 ! rtph264depay` (the video alone of a camera
        that also sends sound)

For each decoded picture, as it reaches the sink, prints {"stream": K (from 0), "at": CLOCK_MONOTONIC
nanoseconds, "row": the picture's row ROW of luma values, in hex} on standard output; the benchmark
reads the picture's stamp from that row. With --screen, the stream K is shown instead on the screen
of $DISPLAY, in an X window of its own at its GEOMETRY ("X,Y,WIDTH,HEIGHT"), through `videoscale` to
that size `! videoconvert ! ximagesink sync=false`, and nothing is printed: the screen's grabber
(screen_stamps.py) reads what it shows. Ends when standard input closes."""

import ctypes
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
SINK = "fakesink sync=false name=sink"


def screen_sink(geometry):
    """The sink's description that shows a picture at geometry's size."""
    _x, _y, width, height = geometry
    return f"videoscale ! video/x-raw,width={width},height={height} ! videoconvert ! ximagesink sync=false name=sink"


class Windows:
    """X windows of their own at the given geometries, without a frame: nothing else on the screen
    of an X server without a window manager moves or covers them."""

    def __init__(self, geometries):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XCreateSimpleWindow.restype = ctypes.c_ulong
        self.x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + [
            ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
        self.x11.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.connection = self.x11.XOpenDisplay(os.environ["DISPLAY"].encode())
        if not self.connection:
            raise RuntimeError("cannot open the display " + os.environ["DISPLAY"])
        root = self.x11.XDefaultRootWindow(self.connection)
        self.ids = [self.x11.XCreateSimpleWindow(self.connection, root, x, y, width, height, 0, 0, 0)
                    for x, y, width, height in geometries]
        for window in self.ids:
            self.x11.XMapWindow(self.connection, window)
        self.x11.XSync(self.connection, 0)

    def close(self):
        self.x11.XCloseDisplay(self.connection)


def show(sink, window):
    """Has sink draw into the X window."""
    GstVideo.VideoOverlay.set_window_handle(sink, window)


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


def receive_webrtc(address, count, sinks, on_sink):
    import grpc
    import webrtcbin_receiver
    from v3.hx27svc.service.stream_webrtc import service_pb2_grpc

    channel = grpc.insecure_channel(address)
    stub = service_pb2_grpc.StreamWebrtcServiceStub(channel)
    receivers = [webrtcbin_receiver.Receiver(stub, number, lambda sink, stream=number - 1: on_sink(sink, stream),
                                             "rtph264depay ! avdec_h264 ! " + sinks[number - 1])
                 for number in range(1, count + 1)]

    def close():
        for receiver in receivers:
            receiver.close()
        channel.close()

    return close


def receive_rtsp(url, count, sinks, on_sink):
    pipelines = []
    for number in range(1, count + 1):
        pipeline = Gst.parse_launch(f'rtspsrc name=source location="{url}/{number}" latency=0 ! rtph264depay '
                                    f"! avdec_h264 ! {sinks[number - 1]}")
        # A stream nothing takes would stop the source's others.
        pipeline.get_by_name("source").connect(
            "select-stream", lambda _source, _number, caps: caps.get_structure(0).get_string("media") == "video")
        on_sink(pipeline.get_by_name("sink"), number - 1)
        pipeline.set_state(Gst.State.PLAYING)
        pipelines.append(pipeline)

    def close():
        for pipeline in pipelines:
            pipeline.set_state(Gst.State.NULL)

    return close


def main():
    row, path, source, count = int(sys.argv[1]), sys.argv[2], sys.argv[3], int(sys.argv[4])
    screen = sys.argv[6:] if sys.argv[5:6] == ["--screen"] else None
    Gst.init(None)
    if screen is None:
        windows = None
        sinks = [SINK] * count

        def on_sink(sink, stream):
            watch(sink, stream, row)
    else:
        geometries = [tuple(int(value) for value in geometry.split(",")) for geometry in screen]
        if len(geometries) != count:
            raise SystemExit(f"{count} streams need {count} geometries, not {len(geometries)}")
        windows = Windows(geometries)
        sinks = [screen_sink(geometry) for geometry in geometries]

        def on_sink(sink, stream):
            show(sink, windows.ids[stream])
    close = (receive_webrtc if path == "webrtc" else receive_rtsp)(source, count, sinks, on_sink)
    sys.stdin.read()
    close()
    if windows is not None:
        windows.close()


if __name__ == "__main__":
    main()
