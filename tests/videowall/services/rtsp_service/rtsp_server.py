"""An RTSP server on loopback for the tests: GStreamer's RTSP server with live test patterns.

    /video      H.264 test pattern, no audio
    /av         H.264 test pattern with A-law audio
    /av/interleaved  the same, sent over the RTSP connection only: through the late port (below) it is a
             camera that answers PLAY and then sends nothing for 3 s, its pictures and sounds as late
    /video15/interleaved  an H.264 test pattern at 15 pictures a second, no audio, sent over the RTSP
             connection only: through the retimed port (below) a camera whose clock steps or runs fast
    /stamped/interleaved  H.264 pictures at 15 a second (with --picture-rate RATE, RATE a second) that carry
             the moment each was made (STAMP, below), no audio, sent over the RTSP connection only (so the
             retimed port retimes it)
    /stamped/alaw/interleaved  the same with a 1 kHz tone in A-law (8 kHz)
    /stamped/aac/interleaved   the same with a 1 kHz tone in AAC (16 kHz)
             (with --clock-rate RATE, the /stamped cameras' whole clock runs RATE times as fast as ours:
             they make their pictures and sound at that pace, their RTP times and sender reports telling
             that clock)
    /flash/alaw/interleaved  a camera whose picture and sound carry one stamp: STAMPED's pictures, but
             every second (of the media's running time) a white one, FLASH, and in its sound (A-law) a
             beep of the 1 kHz tone of BEEP_SECONDS from the same instant, silence between; both
             stamped with the moment they were made
    /flash/aac/interleaved  the same with its sound in AAC (16 kHz, voaacenc)
    /flash/avenc_aac/interleaved  the same with its sound in AAC from FFmpeg's encoder (16 kHz, avenc_aac)
    /flash/interleaved  the same pictures without sound
    /mjpeg420   Motion JPEG colour bars in 4:2:0 (FFmpeg reads them as yuvj420p)
    /mjpeg422   the same colour bars in 4:2:2 (yuvj422p), as many inexpensive cameras send
    /file    with --file PATH: the H.264 video of the MP4 file PATH, from its start for each client, at
             its own pace (tests/support/python/paced_file.py); the same at /file/1 .. /file/64, so
             that each of many clients can be told apart; the same with a live 1 kHz tone in A-law at
             /filesound and /filesound/1 .. /filesound/64

STAMP: each picture is twenty vertical bars of equal width across the whole picture, video white
(235) or black (16): white, black, then the 17 bits of the CLOCK_MONOTONIC millisecond at which the
picture was made modulo 2**17, from the lowest bit, white for one, then white. Any row of the picture,
however scaled, tells its stamp.

Prints one JSON line {"event": "ready", "port": N, "late_port": L, "retimed_port": R} on standard
output once it listens on 127.0.0.1 (ports chosen by the system; L relays to N, holding back what the
server sends after its answer to PLAY for 3 s; R relays to N what is sent over the connection, the
times of its video and sound changed as --jump, --jump-after, --jump-every, --rate and --sound-shift
say: the camera's clock runs RATE times as fast as ours, and JUMP seconds ahead from JUMP_AFTER seconds
after its first picture on, and JUMP more every JUMP_EVERY seconds after that, as its RTP times and its
sender reports tell; its sound is stamped SOUND_SHIFT seconds after its pictures of the same moment, as
a camera whose sender reports for the two disagree; what the server sends from DELAY_AFTER seconds
after the first picture on, for DELAY_FOR seconds, is held back DELAY seconds on its way, in order, as
on a congested network; the sound's packets sent from SOUND_LOST_AFTER seconds after the first picture on,
for SOUND_LOST_FOR seconds, are lost on the way), then {"event": "file_start", "path": P,
"start": NS} whenever a client's file at path P starts (the clock time at which its first picture
goes out), {"event": "flash_start", "path": P, "start": NS} whenever a client's /flash camera at path P
starts (the clock time of its running time 0: its flash and beep of second K are made at START + K s),
{"event": "jumped", "at": NS} whenever the retimed port's clock jumps (the clock time of
the first picture it sends with the new times), {"event": "sound_back", "at": S} as the first sound packet
after the loss goes out (seconds of CLOCK_MONOTONIC), and ends when its standard input closes.
"""

import argparse
import array
import contextlib
import json
import math
import heapq
import os
import queue
import re
import socket
import sys
import threading
import time

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstRtsp", "1.0")
gi.require_version("GstRtspServer", "1.0")
from gi.repository import GLib, Gst, GstRtsp, GstRtspServer  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "support", "python"))
import paced_file  # noqa: E402

WIDTH = 320
HEIGHT = 240



def video(rate):
    return (f"videotestsrc is-live=true pattern=ball ! video/x-raw,width={WIDTH},height={HEIGHT},"
            f"framerate={rate}/1 ! openh264enc gop-size={rate} ! h264parse "
            "! rtph264pay name=pay0 pt=96 config-interval=1")


VIDEO = video(25)


def motion_jpeg(raw_format):
    return (f"videotestsrc is-live=true pattern=smpte ! video/x-raw,format={raw_format},width={WIDTH},"
            f"height={HEIGHT},framerate=25/1 ! jpegenc ! rtpjpegpay name=pay0 pt=26")


AUDIO = (
    "audiotestsrc is-live=true wave=sine ! audio/x-raw,rate=8000,channels=1 "
    "! alawenc ! rtppcmapay name=pay1 pt=8"
)


STAMP_BARS = 20
STAMP_BITS = 17
STAMP_RATE = 15
WHITE, BLACK = 235, 16


def stamped_picture(milliseconds):
    """An I420 picture of STAMP's bars for that millisecond."""
    bits = [WHITE, BLACK] + [WHITE if milliseconds >> bit & 1 else BLACK for bit in range(STAMP_BITS)] + [WHITE]
    bar = WIDTH // STAMP_BARS
    row = b"".join(bytes([value]) * bar for value in bits)
    return row * HEIGHT + bytes([128]) * (WIDTH * HEIGHT // 2)


def stamped(rate):
    """The /stamped cameras' pictures at `rate` a second, one key frame a second."""
    return (f"appsrc name=stamps is-live=true do-timestamp=true format=time stream-type=seekable caps=video/x-raw,"
            f"format=I420,width={WIDTH},height={HEIGHT},framerate={rate}/1 ! queue ! openh264enc gop-size={rate} "
            "! h264parse ! rtph264pay name=pay0 pt=96 config-interval=1")


STAMPED = stamped(STAMP_RATE)
TONE = "audiotestsrc is-live=true wave=sine freq=1000 ! audio/x-raw,channels=1,rate="
SOUNDS = {
    "": "",
    "/alaw": f"{TONE}8000 ! alawenc ! rtppcmapay name=pay1 pt=8",
    "/aac": f"{TONE}16000 ! voaacenc ! rtpmp4gpay name=pay1 pt=97",
}


FLASH_PICTURES = 2
BEEP_SECONDS = 0.1
SOUND_CHUNK = Gst.SECOND // 50


def flash_sound(rate, encoder):
    return (f"appsrc name=beeps is-live=true format=time caps=audio/x-raw,format=S16LE,layout=interleaved,"
            f"channels=1,rate={rate} ! {encoder}")


# Each with its sampling rate.
FLASH_SOUNDS = {"": ("", None),
                "/alaw": (flash_sound(8000, "alawenc ! rtppcmapay name=pay1 pt=8"), 8000),
                "/aac": (flash_sound(16000, "voaacenc ! rtpmp4gpay name=pay1 pt=97"), 16000),
                "/avenc_aac": (flash_sound(16000, "audioconvert ! avenc_aac ! rtpmp4gpay name=pay1 pt=97"), 16000)}
FLASHED = STAMPED.replace("do-timestamp=true", "do-timestamp=false")


def running_time(element):
    """The media's running time in nanoseconds, once it plays."""
    while (now := element.get_current_running_time()) == Gst.CLOCK_TIME_NONE:
        time.sleep(0.005)
    return now


def wait_for_running_time(element, moment):
    while (now := running_time(element)) < moment:
        time.sleep((moment - now) / Gst.SECOND)


def make_flashes(pictures, sound, rate, started):
    """Has FLASHED's sources make their pictures and sound (if any) as the media plays, each stamped with its
    running time: a picture is made at its time, a chunk of sound at its end. The pictures of each whole
    second are white (FLASH_PICTURES of them), the others STAMPED's of the moment they were made; the sound
    of each whole second's first BEEP_SECONDS is the 1 kHz tone, silence elsewhere. The flash and its beep
    begin at the same running time, which the payloaders turn into the same moment of the camera's clock.
    started(NS) is told the clock time of running time 0 once the media plays."""
    white = bytes([WHITE]) * (WIDTH * HEIGHT) + bytes([128]) * (WIDTH * HEIGHT // 2)
    picture_at = [None]

    def picture_needed(_source, _length):
        if picture_at[0] is None:
            now = running_time(pictures)
            started(time.monotonic_ns() - now)
            picture_at[0] = -(-now * STAMP_RATE // Gst.SECOND)
        number = picture_at[0]
        picture_at[0] += 1
        moment = number * Gst.SECOND // STAMP_RATE
        wait_for_running_time(pictures, moment)
        flash = number % STAMP_RATE < FLASH_PICTURES
        buffer = Gst.Buffer.new_wrapped(
            white if flash else stamped_picture(time.monotonic_ns() // 1_000_000 % (1 << STAMP_BITS)))
        buffer.pts = moment
        buffer.duration = Gst.SECOND // STAMP_RATE
        pictures.emit("push-buffer", buffer)

    chunk_at = [None]

    def sound_needed(_source, _length):
        samples = rate * SOUND_CHUNK // Gst.SECOND
        if chunk_at[0] is None:
            chunk_at[0] = -(-running_time(sound) // SOUND_CHUNK)
        number = chunk_at[0]
        chunk_at[0] += 1
        wait_for_running_time(sound, (number + 1) * SOUND_CHUNK)
        first = number * samples
        values = array.array("h", (
            round(26000 * math.sin(2 * math.pi * 1000 * (index % rate) / rate)) if index % rate < BEEP_SECONDS * rate
            else 0 for index in range(first, first + samples)))
        if sys.byteorder != "little":
            values.byteswap()
        buffer = Gst.Buffer.new_wrapped(values.tobytes())
        buffer.pts = number * SOUND_CHUNK
        buffer.duration = SOUND_CHUNK
        sound.emit("push-buffer", buffer)

    pictures.connect("need-data", picture_needed)
    sources = [pictures]
    if sound is not None:
        sound.connect("need-data", sound_needed)
        sources.append(sound)
    for source in sources:
        source.connect("seek-data", lambda _source, _offset: True)


def flash_factory(sound, rate, mount):
    media = factory(f"{FLASHED} {sound}")
    media.set_protocols(GstRtsp.RTSPLowerTrans.TCP)

    def configure(_factory, configured):
        element = configured.get_element()
        make_flashes(element.get_by_name("stamps"), element.get_by_name("beeps"), rate,
                     lambda start: tell(event="flash_start", path=mount, start=start))

    media.connect("media-configure", configure)
    return media


def make_pictures(source, rate):
    """Has a /stamped camera's source make its pictures at `rate` a second of the media's clock while it plays,
    each stamped with the moment it is made: the source asks for each on its own thread, which waits here for
    the picture's time (the queue after it takes each at once: the server's sinks hold them for the media's
    latency)."""
    due = [None]

    def need_data(_source, _length):
        now = running_time(source)
        due[0] = now if due[0] is None or due[0] < now - Gst.SECOND else due[0]
        wait_for_running_time(source, due[0])
        due[0] += Gst.SECOND // rate
        picture = stamped_picture(time.monotonic_ns() // 1_000_000 % (1 << STAMP_BITS))
        source.emit("push-buffer", Gst.Buffer.new_wrapped(picture))

    source.connect("need-data", need_data)
    # The server seeks its media to the start at PLAY; a live picture has nowhere else to go.
    source.connect("seek-data", lambda _source, _offset: True)


def paced_clock(rate):
    """A clock that runs `rate` times as fast as ours: a camera on it makes its pictures and its sound at that
    pace, and its RTP times and sender reports tell that clock (the sessions' NTP times are its own), as a
    camera whose whole clock is slow or fast does."""
    clock = Gst.SystemClock()
    clock.set_property("clock-type", Gst.ClockType.MONOTONIC)
    internal = clock.get_internal_time()
    clock.set_calibration(internal, internal, round(rate * 1000), 1000)
    return clock


def on_clock(media, clock):
    """Has the media's pipeline run on `clock`, its sender reports telling the clock's time."""
    media.set_clock(clock)

    def configure(_factory, configured):
        def added(_pipeline, element):
            if element.get_factory() is not None and element.get_factory().get_name() == "rtpbin":
                element.set_property("ntp-time-source", "clock-time")

        configured.get_element().get_parent().connect("element-added", added)

    media.connect("media-configure", configure)


def stamped_factory(sound, rate, clock=None):
    media = factory(f"{stamped(rate)} {sound}")
    media.set_protocols(GstRtsp.RTSPLowerTrans.TCP)
    media.connect("media-configure",
                  lambda _factory, configured: make_pictures(configured.get_element().get_by_name("stamps"), rate))
    if clock is not None:
        on_clock(media, clock)
    return media


def factory(launch):
    media = GstRtspServer.RTSPMediaFactory()
    media.set_launch(f"( {launch} )")
    return media


LATE_SECONDS = 3.0


def relay_late(client, server):
    """Relays one client's connection to the server; what the server sends after its answer to PLAY
    reaches the client LATE_SECONDS after it was sent, in order."""
    played = threading.Event()
    late = []
    ready = threading.Condition()

    def requests():
        while data := client.recv(65536):
            if b"PLAY " in data:
                played.set()
            server.sendall(data)
        server.shutdown(socket.SHUT_WR)

    def answers():
        pending = b""
        while data := server.recv(65536):
            if played.is_set() and pending is not None:
                pending += data
                end = pending.find(b"\r\n\r\n", pending.find(b"RTSP/1.0"))
                if end < 0:
                    continue
                client.sendall(pending[:end + 4])
                data, pending = pending[end + 4:], None
            elif pending is not None:
                client.sendall(data)
                continue
            with ready:
                heapq.heappush(late, (time.monotonic() + LATE_SECONDS, len(late), data))
                ready.notify()
        with ready:
            heapq.heappush(late, (time.monotonic() + LATE_SECONDS, len(late), None))
            ready.notify()

    def sender():
        while True:
            with ready:
                ready.wait_for(lambda: late)
                due, _, data = late[0]
                if due > time.monotonic():
                    ready.wait(due - time.monotonic())
                    continue
                heapq.heappop(late)
            if data is None:
                break
            client.sendall(data)
        client.close()

    for pump in (requests, answers, sender):
        threading.Thread(target=pump, daemon=True).start()


def listen_late(port):
    listener = socket.create_server(("127.0.0.1", 0))

    def accept():
        while True:
            client, _ = listener.accept()
            relay_late(client, socket.create_connection(("127.0.0.1", port)))

    threading.Thread(target=accept, daemon=True).start()
    return listener.getsockname()[1]


NTP_UNIT = 1 << 32
# RTP's clock rate of video; the sounds served here run at their sampling rates.
VIDEO_CLOCK_RATE = 90000


class Retiming:
    """The times a camera whose clock differs from ours would give its video and sound: RTP timestamps
    and the sender reports' NTP and RTP times, all moved alike, so that a receiver that maps the RTP times
    through the reports (FFmpeg does) sees the same clock. Each stream, told apart by its SSRC, runs at
    the clock rate its payload type has in the session's description."""

    def __init__(self, jump, jump_after, jump_every, rate, sound_shift, delay=(0.0, 0.0, 0.0, 0.0, 0.0),
                 sound_lost=(0.0, 0.0)):
        self.jump, self.jump_after, self.jump_every, self.rate = jump, jump_after, jump_every, rate
        self.sound_shift = sound_shift
        self.sound_lost_after, self.sound_lost_for = sound_lost
        self.sound_back = False  # the first sound packet after the loss went out
        self.delay_seconds, self.delay_after, self.delay_for, self.delay_builds, self.delay_every = delay
        self.rates = {}        # payload type: clock rate, from the description's rtpmap lines
        self.streams = {}      # SSRC: {"rate", "first" RTP timestamp, "last", "jumps" taken}
        self.started = None    # when the first picture went out
        self.jumps = 0         # jumps the clock has made

    def describe(self, answer):
        for payload, clock_rate in re.findall(rb"a=rtpmap:(\d+) [^/\r\n]+/(\d+)", answer):
            self.rates[int(payload)] = int(clock_rate)

    def shift(self, stream, timestamp):
        """Seconds to add to the camera time of RTP timestamp `timestamp` of `stream`."""
        elapsed = ((timestamp - stream["first"] + (1 << 31)) % (1 << 32) - (1 << 31)) / stream["rate"]
        sound = self.sound_shift if stream["rate"] != VIDEO_CLOCK_RATE else 0.0
        return elapsed * (self.rate - 1) + self.jump * stream["jumps"] + sound

    def delay(self, sent):
        """Seconds what the server sent at `sent` is held back on its way: the delay comes `delay_after` seconds
        after the first picture (and again every `delay_every`), builds up over `delay_builds` seconds, as a
        queue on the way fills, and is gone at once `delay_for` seconds after it came."""
        if self.started is None or sent - self.started < self.delay_after:
            return 0.0
        since = sent - self.started - self.delay_after
        if self.delay_every > 0:
            since %= self.delay_every
        if since >= self.delay_for:
            return 0.0
        return self.delay_seconds * (min(since / self.delay_builds, 1.0) if self.delay_builds > 0 else 1.0)

    def lost(self, packet, sent):
        """Whether the RTP packet the server sent at `sent` is lost on its way: a sound packet from
        `sound_lost_after` seconds after the first picture, for `sound_lost_for` seconds."""
        if self.sound_lost_for <= 0 or self.started is None or \
                self.rates.get(packet[1] & 0x7F, VIDEO_CLOCK_RATE) == VIDEO_CLOCK_RATE:
            return False
        since = sent - self.started - self.sound_lost_after
        if since < 0:
            return False
        if since < self.sound_lost_for:
            return True
        if not self.sound_back:
            self.sound_back = True
            tell(event="sound_back", at=time.monotonic())
        return False

    def moved(self, stream, timestamp, seconds):
        return (timestamp + round(seconds * stream["rate"])) % (1 << 32)

    def due_jumps(self):
        if not self.jump or self.started is None:
            return 0
        since = time.monotonic() - self.started - self.jump_after
        if since < 0:
            return 0
        return 1 + (int(since // self.jump_every) if self.jump_every > 0 else 0)

    def rtp(self, packet):
        timestamp = int.from_bytes(packet[4:8], "big")
        ssrc = int.from_bytes(packet[8:12], "big")
        stream = self.streams.get(ssrc)
        if stream is None:
            stream = self.streams[ssrc] = {"rate": self.rates.get(packet[1] & 0x7F, VIDEO_CLOCK_RATE),
                                           "first": timestamp, "last": None, "jumps": 0}
            if self.started is None:
                self.started = time.monotonic()
        # A picture's (a sound's) packets share its time: the clock jumps between two of them.
        if timestamp != stream["last"]:
            jumps = self.due_jumps()
            if jumps > self.jumps:
                self.jumps = jumps
                tell(event="jumped", at=time.monotonic_ns())
            stream["jumps"] = self.jumps
        stream["last"] = timestamp
        return packet[:4] + self.moved(stream, timestamp, self.shift(stream, timestamp)).to_bytes(4, "big") + packet[8:]

    def rtcp(self, packets):
        out = bytearray(packets)
        at = 0
        while at + 4 <= len(out):
            length = (int.from_bytes(out[at + 2:at + 4], "big") + 1) * 4
            stream = self.streams.get(int.from_bytes(out[at + 4:at + 8], "big"))
            if out[at + 1] == 200 and stream is not None and at + 20 <= len(out):  # a sender report
                timestamp = int.from_bytes(out[at + 16:at + 20], "big")
                seconds = self.shift(stream, timestamp)
                ntp = int.from_bytes(out[at + 8:at + 16], "big") + round(seconds * NTP_UNIT)
                out[at + 8:at + 16] = (ntp % (1 << 64)).to_bytes(8, "big")
                out[at + 16:at + 20] = self.moved(stream, timestamp, seconds).to_bytes(4, "big")
            at += length
        return bytes(out)


def relay_retimed(client, server, retiming):
    """Relays one client's connection to the server, the video's times in what is sent over it (the
    interleaved frames: RTP on even channels, RTCP on odd ones) changed by `retiming`."""

    def requests():
        # A side that goes away ends the relay of its direction.
        with contextlib.suppress(OSError):
            while data := client.recv(65536):
                server.sendall(data)
            server.shutdown(socket.SHUT_WR)

    def answers():
        with contextlib.suppress(OSError):
            forward()
        client.close()

    received = queue.Queue()

    def receive():
        # What the server sends, with the moment it was sent; an empty piece once it is gone.
        with contextlib.suppress(OSError):
            while data := server.recv(65536):
                received.put((time.monotonic(), data))
        received.put((time.monotonic(), b""))

    threading.Thread(target=receive, daemon=True).start()

    def forward():
        pending = b""
        while True:
            sent, data = received.get()
            if not data:
                break
            if (held := sent + retiming.delay(sent) - time.monotonic()) > 0:
                time.sleep(held)
            pending += data
            while pending:
                if pending[:1] == b"$":
                    if len(pending) < 4:
                        break
                    end = 4 + int.from_bytes(pending[2:4], "big")
                    if len(pending) < end:
                        break
                    channel, body = pending[1], pending[4:end]
                    if channel % 2:
                        client.sendall(pending[:4] + retiming.rtcp(body))
                    elif not retiming.lost(body, sent):
                        client.sendall(pending[:4] + retiming.rtp(body))
                else:
                    head = pending.find(b"\r\n\r\n")
                    if head < 0:
                        break
                    length = 0
                    for line in pending[:head].split(b"\r\n"):
                        name, _, value = line.partition(b":")
                        if name.strip().lower() == b"content-length":
                            length = int(value)
                    end = head + 4 + length
                    if len(pending) < end:
                        break
                    retiming.describe(pending[:end])
                    client.sendall(pending[:end])
                pending = pending[end:]

    for pump in (requests, answers):
        threading.Thread(target=pump, daemon=True).start()


def listen_retimed(port, arguments):
    listener = socket.create_server(("127.0.0.1", 0))

    def accept():
        while True:
            client, _ = listener.accept()
            retiming = Retiming(arguments.jump, arguments.jump_after, arguments.jump_every, arguments.rate,
                                arguments.sound_shift, (arguments.delay, arguments.delay_after, arguments.delay_for,
                                                        arguments.delay_builds, arguments.delay_every),
                                (arguments.sound_lost_after, arguments.sound_lost_for))
            relay_retimed(client, socket.create_connection(("127.0.0.1", port)), retiming)

    threading.Thread(target=accept, daemon=True).start()
    return listener.getsockname()[1]


FILE_COPIES = 64
PRINTING = threading.Lock()


def tell(**event):
    with PRINTING:
        print(json.dumps(event), flush=True)


def file_factory(path, mount, sound=""):
    # The file's own stream, not encoded again: what each client is sent costs the server no decoding.
    media = factory(f"{paced_file.launch(path)} ! rtph264pay name=pay0 pt=96 config-interval=-1 {sound}")

    def configure(_factory, configured):
        paced_file.watch_start(configured.get_element().get_by_name("paced"),
                               lambda start: tell(event="file_start", path=mount, start=start))

    media.connect("media-configure", configure)
    return media


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--file", help="an MP4 file with H.264 video to serve at /file")
    parser.add_argument("--jump", type=float, default=0.0, help="seconds the retimed port's clock jumps")
    parser.add_argument("--jump-after", type=float, default=0.0, help="seconds after its first picture")
    parser.add_argument("--jump-every", type=float, default=0.0, help="seconds between jumps after the first")
    parser.add_argument("--rate", type=float, default=1.0, help="the retimed port's clock's pace")
    parser.add_argument("--clock-rate", type=float, default=1.0,
                        help="the pace of the stamped cameras' whole clock, against ours")
    parser.add_argument("--picture-rate", type=int, default=STAMP_RATE,
                        help="the stamped cameras' pictures a second")
    parser.add_argument("--sound-shift", type=float, default=0.0,
                        help="seconds the retimed port's sound is stamped after its pictures")
    parser.add_argument("--delay", type=float, default=0.0, help="seconds the retimed port holds back what is sent")
    parser.add_argument("--delay-after", type=float, default=0.0, help="from this many seconds after the first picture")
    parser.add_argument("--delay-for", type=float, default=0.0, help="for this many seconds")
    parser.add_argument("--delay-builds", type=float, default=0.0, help="building up to it over this many seconds")
    parser.add_argument("--delay-every", type=float, default=0.0, help="and again every this many seconds")
    parser.add_argument("--sound-lost-after", type=float, default=0.0,
                        help="seconds after the first picture from which the retimed port loses the sound's packets")
    parser.add_argument("--sound-lost-for", type=float, default=0.0, help="for this many seconds")
    arguments = parser.parse_args()
    Gst.init(None)
    server = GstRtspServer.RTSPServer()
    server.set_address("127.0.0.1")
    server.set_service("0")
    mounts = server.get_mount_points()
    mounts.add_factory("/video", factory(VIDEO))
    mounts.add_factory("/av", factory(f"{VIDEO} {AUDIO}"))
    interleaved = factory(f"{VIDEO} {AUDIO}")
    interleaved.set_protocols(GstRtsp.RTSPLowerTrans.TCP)
    mounts.add_factory("/av/interleaved", interleaved)
    video15 = factory(video(15))
    video15.set_protocols(GstRtsp.RTSPLowerTrans.TCP)
    mounts.add_factory("/video15/interleaved", video15)
    clock = paced_clock(arguments.clock_rate) if arguments.clock_rate != 1.0 else None
    for name, sound in SOUNDS.items():
        mounts.add_factory(f"/stamped{name}/interleaved", stamped_factory(sound, arguments.picture_rate, clock))
    for name, (sound, rate) in FLASH_SOUNDS.items():
        mounts.add_factory(f"/flash{name}/interleaved", flash_factory(sound, rate, f"/flash{name}/interleaved"))
    mounts.add_factory("/mjpeg420", factory(motion_jpeg("I420")))
    mounts.add_factory("/mjpeg422", factory(motion_jpeg("Y42B")))
    if arguments.file:
        for name, sound in (("/file", ""), ("/filesound", SOUNDS["/alaw"])):
            for mount in [name] + [f"{name}/{number}" for number in range(1, FILE_COPIES + 1)]:
                mounts.add_factory(mount, file_factory(arguments.file, mount, sound))
    if server.attach(None) == 0:
        tell(event="error", message="cannot listen")
        return 1

    loop = GLib.MainLoop()

    def wait_for_stdin():
        sys.stdin.read()
        GLib.idle_add(loop.quit)

    threading.Thread(target=wait_for_stdin, daemon=True).start()
    port = server.get_bound_port()
    tell(event="ready", port=port, late_port=listen_late(port), retimed_port=listen_retimed(port, arguments))
    loop.run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
