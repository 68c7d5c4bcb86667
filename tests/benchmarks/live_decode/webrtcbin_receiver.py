"""The like-for-like reference of the program's WebRTC live path: COUNT signalling calls to the
cloud at ADDRESS, each asking one camera's live video, received by GStreamer's webrtcbin (ICE over
libnice, SRTP, its jitter buffer) and decoded by `rtph264depay ! avdec_h264 ! fakesink`, with nothing
of the program. Each call asks for the channel "reference-channel-K" of the edge "reference-edge-K".

Prints {"frames": [decoded by each call so far]} on standard output ten times a second, until
standard input closes or the process is terminated; everything else goes to standard error.

Usage: webrtcbin_receiver.py ADDRESS COUNT"""

import json
import queue
import sys
import threading

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstSdp", "1.0")
gi.require_version("GstWebRTC", "1.0")
from gi.repository import Gst, GstSdp, GstWebRTC  # noqa: E402

import grpc  # noqa: E402

from v2.common.video import types_pb2  # noqa: E402
from v2.common.video.webrtc import stream_pb2  # noqa: E402
from v3.hx27svc.service.stream_webrtc import request_pb2, service_pb2_grpc  # noqa: E402

Request = request_pb2.StreamWebrtcRequest
DECODER = "rtph264depay ! avdec_h264 ! fakesink sync=false name=sink"


def log(text):
    print("webrtcbin_receiver: " + text, file=sys.stderr, flush=True)


class Receiver:
    """One call: the requests go out through a queue, the responses are handled as they come;
    the video goes into decoder (a bin's description whose sink is named "sink"), and on_sink(sink),
    when given, is called with that sink once it is there, before it starts."""

    def __init__(self, stub, number, on_sink=None, decoder=DECODER):
        self._requests = queue.Queue()
        self._lock = threading.Lock()
        self._sink = None
        self._on_sink = on_sink
        self._decoder = decoder
        # Candidates wait until the description they belong to is in place on either side.
        self._answered = False
        self._local_candidates = []
        self._remote_candidates = []
        self.pipeline = Gst.Pipeline.new(f"receiver-{number}")
        self._webrtc = Gst.ElementFactory.make("webrtcbin", "webrtc")
        self._webrtc.set_property("bundle-policy", GstWebRTC.WebRTCBundlePolicy.MAX_BUNDLE)
        self._webrtc.connect("on-ice-candidate", self._on_local_candidate)
        self._webrtc.connect("pad-added", self._on_pad)
        self.pipeline.add(self._webrtc)
        self.pipeline.set_state(Gst.State.PLAYING)
        stream = stream_pb2.Stream(id="1", channel_guid=f"reference-channel-{number}", type=types_pb2.ST_MAIN,
                                   filter=[types_pb2.FrameTypeId(frame_type=types_pb2.FT_VIDEO)],
                                   live=stream_pb2.Stream.Live())
        self._requests.put(Request(init=Request.Init(video_edge_id=f"reference-edge-{number}",
                                                     initial_streams=[stream])))
        self._call = stub.execute(iter(self._requests.get, None))
        threading.Thread(target=self._read, daemon=True).start()

    def frames(self):
        with self._lock:
            sink = self._sink
        return sink.get_property("stats").get_uint64("rendered")[1] if sink is not None else 0

    def close(self):
        self._requests.put(None)
        self._call.cancel()
        self.pipeline.set_state(Gst.State.NULL)

    def _read(self):
        try:
            for response in self._call:
                if response.WhichOneof("response") != "success":
                    log("the cloud refused the call: " + str(response))
                    continue
                success = response.success
                kind = success.WhichOneof("signaling_message")
                if kind == "offer":
                    self._answer(success.offer.session_description.sdp)
                elif kind == "new_ice_candidate":
                    self._on_remote_candidate(success.new_ice_candidate.candidate)
        except grpc.RpcError as error:
            if error.code() != grpc.StatusCode.CANCELLED:
                log("the call ended: " + str(error))

    def _answer(self, sdp):
        result, message = GstSdp.SDPMessage.new_from_text(sdp)
        if result != GstSdp.SDPResult.OK:
            raise ValueError("unreadable offer")
        offer = GstWebRTC.WebRTCSessionDescription.new(GstWebRTC.WebRTCSDPType.OFFER, message)
        promise = Gst.Promise.new()
        self._webrtc.emit("set-remote-description", offer, promise)
        promise.wait()
        # The answer belongs to the reply of its promise: both are kept until it has been used.
        created = Gst.Promise.new()
        self._webrtc.emit("create-answer", None, created)
        created.wait()
        reply = created.get_reply()
        answer = reply.get_value("answer")
        promise = Gst.Promise.new()
        self._webrtc.emit("set-local-description", answer, promise)
        promise.wait()
        self._requests.put(Request(answer=Request.Answer(session_description=dict(type="answer",
                                                                                 sdp=answer.sdp.as_text()))))
        with self._lock:
            self._answered = True
            local, self._local_candidates = self._local_candidates, []
            remote, self._remote_candidates = self._remote_candidates, []
        for mline, candidate in local:
            self._send_candidate(mline, candidate)
        for candidate in remote:
            self._webrtc.emit("add-ice-candidate", candidate.sdp_mline_index, candidate.sdp)

    def _on_remote_candidate(self, candidate):
        if not candidate.sdp:
            return
        with self._lock:
            if not self._answered:
                self._remote_candidates.append(candidate)
                return
        self._webrtc.emit("add-ice-candidate", candidate.sdp_mline_index, candidate.sdp)

    def _on_local_candidate(self, _webrtc, mline, candidate):
        # webrtcbin ends its gathering with an empty candidate, which no peer takes.
        if not candidate:
            return
        with self._lock:
            if not self._answered:
                self._local_candidates.append((mline, candidate))
                return
        self._send_candidate(mline, candidate)

    def _send_candidate(self, mline, candidate):
        transceiver = self._webrtc.emit("get-transceiver", mline)
        mid = transceiver.props.mid if transceiver is not None else None
        self._requests.put(Request(new_ice_candidate=Request.NewIceCandidate(candidate=dict(
            sdp_mid=mid or "", sdp_mline_index=mline, sdp=candidate))))

    def _on_pad(self, _webrtc, pad):
        if pad.direction != Gst.PadDirection.SRC:
            return
        decoder = Gst.parse_bin_from_description(self._decoder, True)
        if self._on_sink is not None:
            self._on_sink(decoder.get_by_name("sink"))
        self.pipeline.add(decoder)
        decoder.sync_state_with_parent()
        pad.link(decoder.get_static_pad("sink"))
        with self._lock:
            self._sink = decoder.get_by_name("sink")


def main():
    address, count = sys.argv[1], int(sys.argv[2])
    Gst.init(None)
    channel = grpc.insecure_channel(address)
    stub = service_pb2_grpc.StreamWebrtcServiceStub(channel)
    receivers = [Receiver(stub, number) for number in range(1, count + 1)]
    closed = threading.Event()

    def wait_for_stdin():
        sys.stdin.read()
        closed.set()

    threading.Thread(target=wait_for_stdin, daemon=True).start()
    while not closed.wait(0.1):
        sys.stdout.write(json.dumps({"frames": [receiver.frames() for receiver in receivers]}) + "\n")
        sys.stdout.flush()
    for receiver in receivers:
        receiver.close()
    channel.close()


if __name__ == "__main__":
    main()
