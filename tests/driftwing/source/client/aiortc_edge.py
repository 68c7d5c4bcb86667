"""A video edge's side of one signalling call, played by aiortc: a WebRTC stack that nobody here
wrote, with its own idea of an offer (each bundled media section with its own ICE ufrag and pwd,
candidates inside the description, no trickling of its own). It accepts the streams the client
asks for, offers one H.264 video track of a moving picture for each video stream (its media stream
id "<stream id>-v", as an edge names them) and takes the client's trickled candidates.

    session = AiortcEdgeSession(send)   # send(StreamWebrtcResponse) queues a response on the call
    session.handle(request)             # each StreamWebrtcRequest of the client, in order
    session.close()

The session runs on an asyncio loop of its own thread and ends by itself after LIFETIME seconds,
so that a test that forgets it never leaves a peer sending. A test that runs longer sees its edge
vanish then (aiortc's close tells the client nothing): the client loses it after 2.5 s without a
datagram and calls again."""

import asyncio
import fractions
import threading

from aiortc import RTCPeerConnection, RTCSessionDescription, VideoStreamTrack
from aiortc.rtcrtpsender import RTCRtpSender
from aiortc.sdp import candidate_from_sdp
from av import VideoFrame

from v2.common.video import types_pb2  # noqa: E402
from v3.hx27svc.service.stream_webrtc import response_pb2  # noqa: E402

Response = response_pb2.StreamWebrtcResponse
Success = Response.Success

WIDTH = 320
HEIGHT = 240
FRAMERATE = 15
LIFETIME = 120


class MovingBar(VideoStreamTrack):
    """A bright vertical bar crossing a dark picture, one step a frame."""

    def __init__(self):
        super().__init__()
        self._index = 0
        self._chroma = bytes([128]) * ((WIDTH // 2) * (HEIGHT // 2))

    async def next_timestamp(self):
        # The base class paces at 30 pictures a second; this camera sends FRAMERATE.
        if hasattr(self, "_timestamp"):
            self._timestamp += 90000 // FRAMERATE
            await asyncio.sleep(self._start + self._timestamp / 90000 - asyncio.get_running_loop().time())
        else:
            self._start = asyncio.get_running_loop().time()
            self._timestamp = 0
        return self._timestamp, fractions.Fraction(1, 90000)

    async def recv(self):
        pts, time_base = await self.next_timestamp()
        left = (self._index * 8) % WIDTH
        self._index += 1
        row = bytearray([16]) * WIDTH
        row[left:left + 32] = bytes([235]) * len(row[left:left + 32])
        frame = VideoFrame(width=WIDTH, height=HEIGHT, format="yuv420p")
        frame.planes[0].update(bytes(row) * HEIGHT)
        frame.planes[1].update(self._chroma)
        frame.planes[2].update(self._chroma)
        frame.pts = pts
        frame.time_base = time_base
        return frame


def is_video(stream):
    return any(item.frame_type == types_pb2.FT_VIDEO for item in stream.filter)


class AiortcEdgeSession:
    def __init__(self, send):
        self._send = send
        self._loop = asyncio.new_event_loop()
        self._pc = None
        self._answered = False
        self._pending_candidates = []
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def _run(self):
        asyncio.set_event_loop(self._loop)
        self._loop.call_later(LIFETIME, lambda: asyncio.ensure_future(self._close()))
        self._loop.run_forever()

    def handle(self, request):
        asyncio.run_coroutine_threadsafe(self._handle(request), self._loop).result(timeout=30)

    def connected(self):
        """Whether the client's connection to this edge is up (ICE and DTLS done, not closed)."""
        pc = self._pc
        return pc is not None and pc.connectionState == "connected"

    def close(self):
        if self._loop.is_closed():
            return
        try:
            asyncio.run_coroutine_threadsafe(self._close(), self._loop).result(timeout=10)
        finally:
            self._loop.call_soon_threadsafe(self._loop.stop)

    async def _close(self):
        if self._pc is not None:
            pc, self._pc = self._pc, None
            await pc.close()

    async def _handle(self, request):
        kind = request.WhichOneof("signaling_message")
        if kind == "init":
            streams = request.init.initial_streams
            self._send(Response(success=Success(init=Success.Init(streams=streams))))
            await self._offer(streams)
        elif kind == "answer":
            if self._pc is None:
                return
            description = request.answer.session_description
            await self._pc.setRemoteDescription(RTCSessionDescription(sdp=description.sdp, type=description.type))
            self._answered = True
            pending, self._pending_candidates = self._pending_candidates, []
            for candidate in pending:
                await self._add_candidate(candidate)
        elif kind == "new_ice_candidate":
            # A candidate is only taken once the description it belongs to is applied.
            if not self._answered:
                self._pending_candidates.append(request.new_ice_candidate.candidate)
            else:
                await self._add_candidate(request.new_ice_candidate.candidate)

    async def _offer(self, streams):
        video = [stream for stream in streams if is_video(stream) and stream.id.isdigit()]
        if not video or self._pc is not None:
            return
        self._pc = RTCPeerConnection()
        h264 = [codec for codec in RTCRtpSender.getCapabilities("video").codecs if codec.mimeType == "video/H264"]
        for stream in video:
            transceiver = self._pc.addTransceiver(MovingBar(), direction="sendonly")
            transceiver.setCodecPreferences(h264)
            # The client finds a stream's video by the media stream id of its track.
            transceiver.sender._stream_id = f"{stream.id}-v"
        # aiortc gathers every candidate here and writes them into the offer.
        await self._pc.setLocalDescription(await self._pc.createOffer())
        offer = self._pc.localDescription
        self._send(Response(success=Success(offer=Success.Offer(session_description=dict(
            type=offer.type, sdp=offer.sdp)))))

    async def _add_candidate(self, message):
        if self._pc is None or not message.sdp:
            return
        line = message.sdp[len("candidate:"):] if message.sdp.startswith("candidate:") else message.sdp
        candidate = candidate_from_sdp(line)
        candidate.sdpMid = message.sdp_mid
        candidate.sdpMLineIndex = message.sdp_mline_index
        await self._pc.addIceCandidate(candidate)
