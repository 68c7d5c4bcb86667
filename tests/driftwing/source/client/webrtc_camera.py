"""A video edge's side of one signalling call, played by GStreamer's webrtcbin: it accepts the
streams the client asks for, offers one H.264 video track of a moving test picture for each video
stream (its media stream id "<stream id>-v", as an edge names them; motion JPEG for a channel named
"mjpeg-...", VP8 alone for one named "vp8-..."), offers again when the client asks for more or fewer
(a stream no longer asked for stops: its section becomes inactive, and a stream asked for again gets
a section of its own), and trades ICE candidates over the call. Like an edge it opens the call's data
channel (label "") in its first offer, and tells each message the client sends there, as it came
(frame header included), to `report`.

    session = CameraSession(send, report)  # send(StreamWebrtcResponse) queues a response on the
                                           # call; report(event="data", data=hex) tells a message,
                                           # report(event="file_start", channel=C, start=ns) when
                                           # a camera sending a file starts it (paced_file.py)
    session.handle(request)                # each StreamWebrtcRequest of the client, in order
    session.close()

The picture depends on the channel's id, so that cameras of a wall look apart: a ball of its own
colour moving its own way over its own background."""

import os
import sys
import threading
import zlib

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstSdp", "1.0")
gi.require_version("GstWebRTC", "1.0")
from gi.repository import Gst, GstSdp, GstWebRTC  # noqa: E402

from v2.common.video import types_pb2  # noqa: E402
from v3.hx27svc.service.stream_webrtc import response_pb2  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "support", "python"))
import frame_stamp  # noqa: E402
import paced_file  # noqa: E402

Response = response_pb2.StreamWebrtcResponse
Success = Response.Success

WIDTH = 640
HEIGHT = 360
FRAMERATE = 15

# (background, ball, motion) as ARGB and videotestsrc's motion names.
LOOKS = [
    (0xFF14325A, 0xFFFFD23C, "wavy"),
    (0xFF1E4628, 0xFFFFFFFF, "sweep"),
    (0xFF50141E, 0xFF78DCFF, "hsweep"),
    (0xFF3C2850, 0xFFA0FF78, "wavy"),
]

_gst_ready = threading.Lock()
_gst_initialised = False


def init_gstreamer():
    global _gst_initialised
    with _gst_ready:
        if not _gst_initialised:
            Gst.init(None)
            _gst_initialised = True


def look_of(channel):
    # A channel numbered at its end ("demo-channel-3") takes that look, so numbered cameras side by
    # side all differ; any other name takes one by its hash.
    number = channel.rsplit("-", 1)[-1]
    index = int(number) - 1 if number.isdigit() and int(number) > 0 else zlib.crc32(channel.encode())
    return LOOKS[index % len(LOOKS)]


def background_of(channel):
    """The camera's background colour as red, green and blue, each 0 to 1."""
    argb = look_of(channel)[0]
    return tuple(((argb >> shift) & 0xFF) / 255 for shift in (16, 8, 0))


def is_video(stream):
    return any(item.frame_type == types_pb2.FT_VIDEO for item in stream.filter)


# With a path here (fake_signalling_cloud.py --camera-file), every camera sends the H.264 or H.265
# video of that MP4 file instead of its test picture: as it is (not encoded again), at the file's own pace,
# from the file's start when the call begins.
camera_file = None


# With this set (demo_cloud.py --first-key-frame-lost), each video stream's first key frame once the
# call is connected comes without its picture: its parameter sets arrive, then pictures that refer to
# a picture the client never got, as a client that joins a stream between key frames gets them.
first_key_frame_lost = False

IDR_SLICE = 5
NON_IDR_SLICE = 1


def nal_type(buffer):
    """The type of the one NAL unit (Annex B) the buffer holds."""
    ok, mapped = buffer.map(Gst.MapFlags.READ)
    if not ok:
        return None
    try:
        data = bytes(mapped.data[:5])
    finally:
        buffer.unmap(mapped)
    start = 4 if data.startswith(b"\x00\x00\x00\x01") else 3
    return data[start] & 0x1F if len(data) > start else None


def lose_first_key_frame(pad, connected):
    """Drops, on a pad of single NAL units, the slices of every key frame until connected() holds
    and of the first key frame after that; everything else goes on."""
    state = {"lost_once_connected": False, "done": False}

    def probe(_pad, info):
        if state["done"]:
            return Gst.PadProbeReturn.REMOVE
        kind = nal_type(info.get_buffer())
        if kind == IDR_SLICE:
            state["lost_once_connected"] = state["lost_once_connected"] or connected()
            return Gst.PadProbeReturn.DROP
        if kind == NON_IDR_SLICE and state["lost_once_connected"]:
            state["done"] = True
        return Gst.PadProbeReturn.OK

    pad.add_probe(Gst.PadProbeType.BUFFER, probe)


def file_branch(stream_id, path):
    codec, _rate = frame_stamp.camera_file_format(path)
    return (f"{paced_file.launch(path, codec)} ! rtp{codec}pay config-interval=-1 pt=96 "
            f"! application/x-rtp,media=video,encoding-name={codec.upper()},payload=96,clock-rate=90000 "
            f"! queue name=out{stream_id}")


def video_branch(stream_id, channel):
    if camera_file is not None:
        return file_branch(stream_id, camera_file)
    background, ball, motion = look_of(channel)
    source = (f"videotestsrc is-live=true pattern=ball motion={motion} background-color={background} "
              f"foreground-color={ball} ! video/x-raw,width={WIDTH},height={HEIGHT},framerate={FRAMERATE}/1 "
              f"! videoconvert")
    # A channel named "mjpeg-..." sends motion JPEG, as some edges do, under the static payload type.
    if channel.startswith("mjpeg-"):
        return (f"{source} ! jpegenc ! rtpjpegpay pt=26 "
                f"! application/x-rtp,media=video,encoding-name=JPEG,payload=26,clock-rate=90000 "
                f"! queue name=out{stream_id}")
    # A channel named "vp8-..." offers VP8 and nothing else, as a browser-born edge might.
    if channel.startswith("vp8-"):
        return (f"{source} ! vp8enc deadline=1 keyframe-max-dist={FRAMERATE} ! rtpvp8pay pt=97 "
                f"! application/x-rtp,media=video,encoding-name=VP8,payload=97,clock-rate=90000 "
                f"! queue name=out{stream_id}")
    # One NAL unit a buffer where a key frame's picture is to be lost on its way.
    units = (f"! video/x-h264,stream-format=byte-stream,alignment=nal ! identity name=units{stream_id} "
             if first_key_frame_lost else "")
    return (f"{source} ! openh264enc gop-size={FRAMERATE} ! h264parse {units}"
            f"! rtph264pay config-interval=-1 pt=96 "
            f"! application/x-rtp,media=video,encoding-name=H264,payload=96,clock-rate=90000 "
            f"! queue name=out{stream_id}")


def description_text(description):
    return description.sdp.as_text()


def parse_description(kind, text):
    result, message = GstSdp.SDPMessage.new_from_text(text)
    if result != GstSdp.SDPResult.OK:
        raise ValueError("unreadable session description")
    return GstWebRTC.WebRTCSessionDescription.new(kind, message)


class CameraSession:
    def __init__(self, send, report=None):
        init_gstreamer()
        self._send = send
        self._report = report
        self._data_channel = None
        self._lock = threading.Lock()
        self._pipeline = None
        self._webrtc = None
        # Each video stream sending now: its id -> (its branch, webrtcbin's sink pad it feeds).
        self._videos = {}
        # Candidates wait until the other side holds the description they belong to.
        self._offer_sent = False
        self._local_candidates = []
        self._answer_applied = False
        self._remote_candidates = []

    def handle(self, request):
        kind = request.WhichOneof("signaling_message")
        if kind == "init":
            self._send(Response(success=Success(init=Success.Init(streams=request.init.initial_streams))))
            self._start(request.init.initial_streams)
        elif kind == "ask_streams":
            streams = request.ask_streams.streams
            Answer = Success.AskStreamsResponse
            self._send(Response(success=Success(ask_streams_response=Answer(
                success=Answer.AskStreamsSuccess(streams=streams)))))
            ended = self._end_streams(streams)
            if self._add_streams(streams) or ended:
                self._offer()
        elif kind == "answer":
            self._apply_answer(request.answer.session_description)
        elif kind == "new_ice_candidate":
            candidate = request.new_ice_candidate.candidate
            with self._lock:
                if not self._answer_applied:
                    self._remote_candidates.append(candidate)
                    return
            self._add_candidate(candidate)

    def close(self):
        with self._lock:
            pipeline, self._pipeline, self._webrtc, self._data_channel = self._pipeline, None, None, None
        if pipeline is not None:
            pipeline.set_state(Gst.State.NULL)

    def _on_data(self, _channel, data):
        if self._report is not None and data is not None:
            self._report(event="data", data=data.get_data().hex())

    # --- media ---

    def _start(self, streams):
        with self._lock:
            if self._pipeline is not None:
                return
            self._pipeline = Gst.Pipeline.new("camera")
            self._webrtc = Gst.ElementFactory.make("webrtcbin", "edge")
            self._webrtc.set_property("bundle-policy", GstWebRTC.WebRTCBundlePolicy.MAX_BUNDLE)
            self._webrtc.connect("on-ice-candidate", self._on_local_candidate)
            self._pipeline.add(self._webrtc)
            self._pipeline.set_state(Gst.State.PLAYING)
            # Before the first offer, so that the offer carries it.
            self._data_channel = self._webrtc.emit("create-data-channel", "", None)
            self._data_channel.connect("on-message-data", self._on_data)
        if self._add_streams(streams):
            self._offer()

    def _add_streams(self, streams):
        """Adds a video branch for each video stream without one; true when any was added."""
        added = False
        for stream in streams:
            if not is_video(stream) or stream.id in self._videos or not stream.id.isdigit():
                continue
            with self._lock:
                if self._pipeline is None:
                    return False
                # Only the branch's output becomes its pad: a pad that appears later inside it (a
                # demuxer's) must stay free to link within it.
                branch = Gst.parse_bin_from_description(video_branch(stream.id, stream.channel_guid), False)
                branch.add_pad(Gst.GhostPad.new("src", branch.get_by_name(f"out{stream.id}").get_static_pad("src")))
                units = branch.get_by_name(f"units{stream.id}")
                if units is not None:
                    # Asked on the branch's streaming thread, which must never wait for the session's lock:
                    # stopping a branch holds it while it waits for that thread.
                    webrtc = self._webrtc
                    lose_first_key_frame(units.get_static_pad("src"), lambda: webrtc.get_property(
                        "connection-state") == GstWebRTC.WebRTCPeerConnectionState.CONNECTED)
                paced = branch.get_by_name("paced")
                if paced is not None:
                    # A stream that starts again on a session that stays sends from now.
                    paced_file.start_now(paced, self._pipeline)
                    if self._report is not None:
                        paced_file.watch_start(paced, lambda start, channel=stream.channel_guid: self._report(
                            event="file_start", channel=channel, start=start))
                self._pipeline.add(branch)
                pad = self._webrtc.request_pad_simple("sink_%u")
                pad.set_property("msid", stream.id + "-v")
                branch.get_static_pad("src").link(pad)
                branch.sync_state_with_parent()
                self._videos[stream.id] = (branch, pad)
                added = True
        return added

    def _end_streams(self, streams):
        """Stops the video streams the list no longer holds, as an edge whose viewer's stream ended:
        their sources go and their sections become inactive. True when any stopped."""
        asked = {stream.id for stream in streams if is_video(stream)}
        with self._lock:
            if self._pipeline is None:
                return False
            ended = [stream_id for stream_id in self._videos if stream_id not in asked]
            for stream_id in ended:
                branch, pad = self._videos.pop(stream_id)
                pad.get_property("transceiver").set_property(
                    "direction", GstWebRTC.WebRTCRTPTransceiverDirection.INACTIVE)
                # Stopped before it is unlinked, so that its source never pushes into nothing.
                branch.set_state(Gst.State.NULL)
                branch.get_static_pad("src").unlink(pad)
                self._pipeline.remove(branch)
        return bool(ended)

    def _offer(self):
        # The offer describes a track only once its payloader has fixed the caps; a stopped stream's
        # section keeps what was negotiated.
        for _ in range(200):
            with self._lock:
                webrtc = self._webrtc
                sending = [pad for _branch, pad in self._videos.values()]
            if webrtc is None:
                return
            if all(pad.get_current_caps() is not None for pad in sending):
                break
            threading.Event().wait(0.025)
        promise = Gst.Promise.new()
        webrtc.emit("create-offer", None, promise)
        promise.wait()
        reply = promise.get_reply()
        offer = reply.get_value("offer") if reply is not None else None
        if offer is None:
            return
        promise = Gst.Promise.new()
        webrtc.emit("set-local-description", offer, promise)
        promise.wait()
        self._send(Response(success=Success(offer=Success.Offer(session_description=dict(
            type="offer", sdp=description_text(offer))))))
        with self._lock:
            self._offer_sent = True
            pending, self._local_candidates = self._local_candidates, []
        for mline, candidate in pending:
            self._send_candidate(mline, candidate)

    def _apply_answer(self, description):
        with self._lock:
            webrtc = self._webrtc
        if webrtc is None:
            return
        promise = Gst.Promise.new()
        webrtc.emit("set-remote-description", parse_description(GstWebRTC.WebRTCSDPType.ANSWER, description.sdp),
                    promise)
        promise.wait()
        with self._lock:
            self._answer_applied = True
            pending, self._remote_candidates = self._remote_candidates, []
        for candidate in pending:
            self._add_candidate(candidate)

    def _add_candidate(self, candidate):
        with self._lock:
            webrtc = self._webrtc
        if webrtc is not None and candidate.sdp:
            webrtc.emit("add-ice-candidate", candidate.sdp_mline_index, candidate.sdp)

    def _on_local_candidate(self, _webrtc, mline, candidate):
        # webrtcbin ends its gathering with an empty candidate, which no client takes.
        if not candidate:
            return
        with self._lock:
            if not self._offer_sent:
                self._local_candidates.append((mline, candidate))
                return
        self._send_candidate(mline, candidate)

    def _send_candidate(self, mline, candidate):
        with self._lock:
            transceiver = self._webrtc.emit("get-transceiver", mline) if self._webrtc is not None else None
        mid = transceiver.props.mid if transceiver is not None else None
        self._send(Response(success=Success(new_ice_candidate=Success.NewIceCandidate(candidate=dict(
            sdp_mid=mid or "", sdp_mline_index=mline, sdp=candidate)))))
