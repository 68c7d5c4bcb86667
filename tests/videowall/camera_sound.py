"""A live RTSP camera with sound in the program's video widget on a real X server, as a person sees and
hears it, for the program's tests and the benchmark of such a camera: the pictures the widget shows,
read from the X server's pixels (tests/benchmarks/live_latency/screen_stamps.py), each stamped picture
with the first moment it was seen and each white one (rtsp_server.py's /flash cameras) with the moment
it began; the sound recorded from the null sink of a PulseAudio daemon of the caller's own, in blocks
of 10 ms (the tone's frequency, or silence) or as the moments its beeps begin; and what a /flash
camera itself stamps, read apart by FFmpeg's RTSP demuxer and decoders.

Imported after program_rtsp_video_widget has taken PROGRAM and RTSP_SERVER_SCRIPT from argv."""

import contextlib
import json
import os
import re
import subprocess
import sys
import tempfile
import threading
import time

import numpy

import program_rtsp_video_widget as widget_test
from process_stop import stop_process
from waiting import wait_until
from window_grabs import run, window_geometry

SCREEN_STAMPS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "benchmarks", "live_latency",
                             "screen_stamps.py")
# rtsp_server.py's STAMP: twenty bars across the picture, white, black, 17 bits of the millisecond, white.
STAMP_BARS = 20
STAMP_BITS = 17
TONE = 1000.0
RECORD_RATE = 16000
BLOCK = RECORD_RATE // 100
# A block quieter than this (of a full scale of 32768) is silence; the tone plays at about 26000.
SILENCE = 2000
# The tone at its loudness passes through SILENCE within a sample at each crossing: this many samples quieter
# than that in a row are a gap in it, as where the output ran dry (the sound server then plays one or more
# blocks of silence of its own, 6.25 ms each). The recorder's resampling smears the gap's edges, whose ringing
# the zero crossings would count: a block this close to a gap is the gap's, not a tone heard off its pitch.
GAP = RECORD_RATE // 1000
GAP_EDGE = RECORD_RATE // 1000
# A beep begins at the first sample at least this loud.
BEEP_LOUDNESS = SILENCE * 4


def read_stamp(green):
    """The millisecond a screen row shows (its green values: the bars are grey), or None: the picture is
    the row's span from its first to its last white pixel."""
    white = numpy.flatnonzero(green > 128)
    if len(white) < 2:
        return None
    left, right = white[0], white[-1] + 1
    bar = (right - left) / STAMP_BARS
    if bar < 4:
        return None
    values = [green[int(left + (index + 0.25) * bar):int(left + (index + 0.75) * bar)].mean()
              for index in range(STAMP_BARS)]
    bits = [value > 128 for value in values]
    if not bits[0] or bits[1] or not bits[-1]:
        return None
    return sum(1 << bit for bit in range(STAMP_BITS) if bits[2 + bit])


class ScreenStamps:
    """The pictures a window shows, read from the X server: each stamp once, with the first moment seen."""

    def __init__(self, window):
        x, y, width, height = window_geometry(window)
        self.process = subprocess.Popen([sys.executable, SCREEN_STAMPS, "%d,%d,%d" % (x, y + height // 2, width)],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.shown = {}  # stamp: seconds of CLOCK_MONOTONIC
        self.flashes = []  # seconds of CLOCK_MONOTONIC at which a white picture was first seen
        self.white = False
        self.lock = threading.Lock()
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        for line in self.process.stdout:
            event = json.loads(line)
            green = numpy.frombuffer(bytes.fromhex(event["row"]), dtype=numpy.uint8)
            stamp = read_stamp(green)
            # A flash is the whole picture white: a stamp always has a black bar.
            white = numpy.count_nonzero(green > 200) > 0.9 * len(green)
            with self.lock:
                if stamp is not None:
                    self.shown.setdefault(stamp, event["at"] / 1e9)
                if white and not self.white:
                    self.flashes.append(event["at"] / 1e9)
                self.white = white

    def latencies(self, since):
        """(shown at, seconds from made to shown) of each picture shown from `since` on, in order."""
        with self.lock:
            shown = sorted(self.shown.items(), key=lambda item: item[1])
        modulo = 1 << STAMP_BITS
        return [(at, (round(at * 1000) - stamp) % modulo / 1000) for stamp, at in shown if at >= since]

    def first(self):
        with self.lock:
            return min(self.shown.values(), default=None)

    def stop(self):
        self.process.stdin.close()
        self.process.wait(10)


class SoundServer:
    """A PulseAudio daemon on a private socket whose only sink is a null sink, recorded from its monitor."""

    def __init__(self, directory):
        self.directory = os.path.join(directory, "pulse")
        os.makedirs(self.directory)
        socket = os.path.join(self.directory, "native")
        self.server = "unix:" + socket
        self.env = dict(os.environ, HOME=self.directory, XDG_RUNTIME_DIR=self.directory,
                        PULSE_RUNTIME_PATH=os.path.join(self.directory, "runtime"),
                        PULSE_STATE_PATH=os.path.join(self.directory, "state"))
        self.arguments = ["pulseaudio", "--daemonize=no", "-n", "--exit-idle-time=-1", "--use-pid-file=no",
                          "--log-target=stderr", "--log-level=error",
                          "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + socket,
                          "-L", "module-null-sink sink_name=speaker rate=48000"]
        self.daemon = subprocess.Popen(self.arguments, env=self.env)
        self.recorder = None
        self.recordings = 0
        self.recording = None
        self.started = None
        self.directory_of_recordings = directory

    def ready(self):
        return wait_until(lambda: subprocess.run(["pactl", "-s", self.server, "info"], capture_output=True).returncode
                          == 0, 20)

    def record(self):
        """Records anew (blocks() reads the latest recording)."""
        self.recordings += 1
        self.recording = os.path.join(self.directory_of_recordings, "sound%d.raw" % self.recordings)
        self.started = time.monotonic()
        self.arrivals = []  # (samples recorded so far, CLOCK_MONOTONIC seconds they were read)
        self.recorder = subprocess.Popen(
            ["parec", "-s", self.server, "-d", "speaker.monitor", "--raw", "--format=s16le", "--channels=1",
             "--rate=%d" % RECORD_RATE, "--latency-msec=10"], stdout=subprocess.PIPE)
        threading.Thread(target=self.keep, args=(self.recorder.stdout, self.recording, self.arrivals),
                         daemon=True).start()

    @staticmethod
    def keep(pipe, path, arrivals):
        with open(path, "wb") as recording:
            recorded = 0
            while data := pipe.read1(65536):
                recording.write(data)
                recording.flush()
                recorded += len(data)
                arrivals.append((recorded // 2, time.monotonic()))

    def moment_of(self, sample):
        """The CLOCK_MONOTONIC second at which the latest recording's sample `sample` left the speaker: each
        read of the recorder comes after its last sample was recorded, the earliest against its samples the
        least after."""
        return min(at - (recorded - sample) / RECORD_RATE for recorded, at in list(self.arrivals))

    def beeps(self):
        """The moments (as moment_of) at which a beep begins in the latest recording: sound after at least
        half a second of silence."""
        samples = numpy.abs(numpy.fromfile(self.recording, dtype="<i2").astype(numpy.int32))
        loud = numpy.flatnonzero(samples > BEEP_LOUDNESS)
        onsets = [loud[0]] if len(loud) else []
        onsets += [after for before, after in zip(loud[:-1], loud[1:]) if after - before > RECORD_RATE // 2]
        return [self.moment_of(onset) for onset in onsets]

    def blocks(self, since, until):
        """The recording's 10 ms blocks from `since` to `until` (CLOCK_MONOTONIC seconds): each the tone's
        frequency in Hz, or None for silence, a block with a gap in its tone (or within GAP_EDGE of one) too."""
        samples = numpy.fromfile(self.recording, dtype="<i2").astype(numpy.float64)
        first = max(0, int((since - self.started) * RECORD_RATE))
        last = min(len(samples), int((until - self.started) * RECORD_RATE))
        gaps = gaps_in(samples)
        frequencies = []
        for at in range(first, last - BLOCK + 1, BLOCK):
            block = samples[at:at + BLOCK]
            near = numpy.searchsorted(gaps[:, 1], at - GAP_EDGE, side="right") if len(gaps) else 0
            if numpy.sqrt(numpy.mean(block ** 2)) < SILENCE or (
                    near < len(gaps) and gaps[near, 0] < at + BLOCK + GAP_EDGE):
                frequencies.append(None)
                continue
            # Upward zero crossings, placed between their samples: the periods between the first and last.
            rising = numpy.flatnonzero((block[:-1] < 0) & (block[1:] >= 0))
            if len(rising) < 2:
                frequencies.append(0.0)
                continue
            crossings = rising + block[rising] / (block[rising] - block[rising + 1])
            frequencies.append((len(crossings) - 1) * RECORD_RATE / (crossings[-1] - crossings[0]))
        return frequencies

    def restart(self):
        """Ends the daemon, as an update or a crash of the sound server does, starts a new one on the same socket
        and records from it; false when the new one does not answer."""
        self.stop()
        self.daemon = subprocess.Popen(self.arguments, env=self.env)
        if not self.ready():
            return False
        self.record()
        return True

    def stop(self):
        if self.recorder:
            self.recorder.terminate()
            self.recorder.wait(10)
            self.recorder = None
        stop_process(self.daemon, 10)


def gaps_in(samples):
    """The gaps in the recording's sound: (first, end) sample of each run of at least GAP samples quieter than
    SILENCE, in order."""
    quiet = numpy.concatenate(([False], numpy.abs(samples) < SILENCE, [False]))
    edges = numpy.flatnonzero(quiet[1:] != quiet[:-1]).reshape(-1, 2)
    return edges[edges[:, 1] - edges[:, 0] >= GAP]


def sleep_until(moment):
    while time.monotonic() < moment:
        time.sleep(min(1.0, max(0.0, moment - time.monotonic())))


def sound_after_picture(flashes, beeps):
    """For each flash (a moment it was first seen) the beep nearest it within half a second: the seconds by
    which the beep began after the flash, in the flashes' order."""
    offsets = []
    for flash in flashes:
        nearest = min(beeps, key=lambda beep: abs(beep - flash), default=None)
        if nearest is not None and abs(nearest - flash) < 0.5:
            offsets.append(nearest - flash)
    return offsets


# What FFmpeg is given of a /flash camera before its times are judged: until the camera's first sender
# reports, FFmpeg's RTSP demuxer starts each stream's times at zero of its own.
STAMPS_SETTLED_SECONDS = 8
# A flash's first picture is all white; every stamped picture has a black bar.
FLASH_LEAST_LUMA = 128
# A beep begins at the first millisecond as loud as a recorded one begins.
BEEP_PEAK_DB = 20 * numpy.log10(BEEP_LOUDNESS / 32768)


def stamped_sound_after_picture(path, seconds):
    """What the /flash camera at path stamps (on an RTSP server of its own): the seconds by which each beep's
    time (as FFmpeg's RTSP demuxer maps the camera's RTP times through its sender reports, and its decoder
    gives the decoded sound) comes after the time of the flash it goes with, for the flashes of `seconds`
    after STAMPS_SETTLED_SECONDS."""
    rtsp = widget_test.RtspServer()
    try:
        return ffmpeg_sound_after_picture("rtsp://127.0.0.1:%d%s" % (rtsp.port, path), seconds)
    finally:
        rtsp.stop()


def ffmpeg_sound_after_picture(url, seconds):
    """stamped_sound_after_picture of the camera at url: FFmpeg prints each picture's least luma and each
    millisecond's loudest sample with their times, from which the flashes and the beeps begin."""
    with tempfile.TemporaryDirectory() as directory:
        pictures, sounds = os.path.join(directory, "pictures"), os.path.join(directory, "sounds")
        subprocess.run(
            ["ffmpeg", "-nostdin", "-v", "error", "-rtsp_transport", "tcp", "-t", str(STAMPS_SETTLED_SECONDS + seconds),
             "-i", url,
             "-map", "0:v", "-vf", "format=gray,signalstats,metadata=print:key=lavfi.signalstats.YMIN:file=" + pictures,
             "-f", "null", "-",
             "-map", "0:a", "-af", "aresample=16000,asetnsamples=n=16,astats=metadata=1:reset=1,"
             "ametadata=print:key=lavfi.astats.Overall.Peak_level:file=" + sounds, "-f", "null", "-"],
            check=True, timeout=STAMPS_SETTLED_SECONDS + seconds + 60)
        pictures, sounds = frame_values(pictures), frame_values(sounds)
    first = min(at for at, _ in pictures + sounds) + STAMPS_SETTLED_SECONDS
    flashes = onsets([(at, value > FLASH_LEAST_LUMA) for at, value in pictures if at >= first])
    beeps = onsets([(at, value > BEEP_PEAK_DB) for at, value in sounds if at >= first])
    return sound_after_picture(flashes, beeps)


def frame_values(path):
    """(time in seconds, value) of each frame FFmpeg's metadata filter printed to path."""
    with open(path) as printed:
        return [(float(at), float(value)) for at, value in
                re.findall(r"pts_time:(\S+)\s*\n\S+?=(\S+)", printed.read())]


def onsets(frames):
    """The times at which (time, on) frames, in order, turn on after half a second off."""
    moments, last_on = [], None
    for at, on in frames:
        if on:
            if last_on is None or at - last_on > 0.5:
                moments.append(at)
            last_on = at
    return moments


class CameraShowing(widget_test.RtspWidgetCase):
    """The program's video widget on a camera with sound (no test of its own)."""

    @contextlib.contextmanager
    def showing(self, directory, path, server_arguments=(), through_retimed=False, environment=None):
        """The camera at path shown (the program's environment having environment's variables too), its sound
        recorded (in directory, where it stays), while the block runs: gives (the sound server, the pictures
        read from the screen, the RTSP server, the moment of the first picture)."""
        home = os.path.join(directory, "home")
        os.makedirs(home)
        sound = SoundServer(directory)
        self.addCleanup(sound.stop)
        self.assertTrue(sound.ready(), "no PulseAudio daemon")
        sound.record()
        rtsp = widget_test.RtspServer(server_arguments)
        port = rtsp.retimed_port if through_retimed else None
        with self.widget(path, directory, home, rtsp, port, {"PULSE_SERVER": sound.server, **(environment or {})}) \
                as window:
            run("xdotool", "mousemove", "0", "0")
            screen = ScreenStamps(window)
            try:
                self.assertTrue(wait_until(lambda: screen.first() is not None, 60), "no stamped picture shown")
                yield sound, screen, rtsp, screen.first()
            finally:
                screen.stop()
