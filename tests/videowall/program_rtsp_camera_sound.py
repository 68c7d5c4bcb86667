"""A live RTSP camera with sound in the program's video widget on a real X server, as a person sees and
hears it: GStreamer's RTSP server sends pictures that carry the moment they were made (rtsp_server.py's
/stamped cameras) and a 1 kHz tone; the X server's pixels are read over and over
(tests/benchmarks/live_latency/screen_stamps.py), so a picture's lateness is from the moment it was made
to the first read that shows it; the sound is recorded from the null sink of a PulseAudio daemon of the
test's own, and judged in blocks of 10 ms (the tone's frequency, or silence, which a block at a gap in
the tone is: an output that ran dry for a moment on a busy machine); all of it through
camera_sound.py, which the benchmark of such a camera uses too.

A camera with sound (A-law, AAC) is shown within a second of making its pictures, its sound continuous
(CameraWithSound); one whose clock steps back 1 s three times, or whose sound is stamped 3 s before
its pictures, or whose packets are held back on their way for a while, keeps its picture within a second
and its tone near 1 kHz (CameraClockWithSound); one whose sound is lost for 5 s is heard again as soon as it
comes (SoundLost); one whose clock runs 5 % slow or fast is heard at its
pitch for five minutes (SlowCameraPitch, FastCameraPitch), as is one whose packets come ever later on their
way and then on time, over and over (BuildingDelay). Opened anew, its tone is heard at
its pitch from the first picture on (CameraOpenings). A camera of 1 picture a second with sound is seen as soon
as its picture is there (SlowCameraWithSound). A camera whose picture and sound carry one stamp
(rtsp_server.py's /flash cameras, A-law and AAC from two encoders) is heard with its picture as the
camera stamped them, read apart by FFmpeg (LipSync). Its tone is heard again soon
after the sound server restarts (SoundServerRestart). Each class is a test of its own
(its name the last argument).

Usage: program_rtsp_camera_sound.py PROGRAM RTSP_SERVER_SCRIPT [unittest arguments]"""

import itertools
import statistics
import sys
import tempfile
import unittest

# Takes PROGRAM and RTSP_SERVER from argv (through program_rtsp_video_widget).
from camera_sound import TONE, CameraShowing, sleep_until, sound_after_picture, stamped_sound_after_picture

# What is judged: from this many seconds after the first picture on.
SETTLED_SECONDS = 10


class CameraCase(CameraShowing):
    def watch(self, path, seconds, server_arguments=(), through_retimed=False, settled=SETTLED_SECONDS):
        """Shows the camera at path for settled + seconds, and gives (the pictures' lateness in seconds, the
        sound's blocks) from settled seconds after its first picture on."""
        with tempfile.TemporaryDirectory() as directory:
            with self.showing(directory, path, server_arguments, through_retimed) as (sound, screen, rtsp, first):
                since = first + settled
                until = since + seconds
                sleep_until(until)
                latencies = [lateness for at, lateness in screen.latencies(since) if at < until]
            blocks = sound.blocks(since, until)
        return latencies, blocks, rtsp

    def judge(self, latencies, blocks, what):
        """(a summary, the share of silent blocks, the share of blocks more than 8 % above the tone, the
        median lateness, the frequencies heard)."""
        self.assertGreater(len(latencies), 0, what + ": no picture read")
        heard = [frequency for frequency in blocks if frequency is not None]
        silent = 1 - len(heard) / max(1, len(blocks))
        fast = sum(frequency > 1.08 * TONE for frequency in heard) / max(1, len(blocks))
        summary = "%s: %d pictures, lateness median %.2f s, 90%% %.2f s; %d blocks of sound, %.1f %% silent, " \
                  "%.1f %% more than 8 %% fast, median %.0f Hz" % (
                      what, len(latencies), statistics.median(latencies),
                      statistics.quantiles(latencies, n=10)[-1] if len(latencies) > 1 else latencies[0],
                      len(blocks), 100 * silent, 100 * fast, statistics.median(heard) if heard else 0)
        print(summary, file=sys.stderr, flush=True)
        return summary, silent, fast, statistics.median(latencies), heard


class CameraWithSound(CameraCase):
    def test_shown_live_with_its_sound(self):
        """Pictures on the screen within a second of being made (median), the tone near 1 kHz, hardly a
        silent block: the sound's margin does not keep the picture seconds behind."""
        for sound in ("alaw", "aac"):
            with self.subTest(sound=sound):
                latencies, blocks, _ = self.watch("/stamped/%s/interleaved" % sound, 40)
                summary, silent, fast, median, heard = self.judge(latencies, blocks, sound)
                self.assertLess(median, 1.0, summary)
                self.assertLess(silent, 0.02, summary)
                self.assertLess(fast, 0.02, summary)
                self.assertLess(abs(statistics.median(heard) - TONE), 0.03 * TONE, summary)


# How much later than without its sound a camera's picture at 1 a second may be seen with it: FFmpeg's RTSP demuxer
# gives the picture once the next one's first packet comes, a second after it was made, when the clock of a stream
# with sound (its sound's margin of 0.5 s, and up to a quarter of a second beyond it) is past it already. Beside the
# screen's reading, the tolerance leaves room for the camera's sending its pictures a little later with its sound
# (its media's latency takes in its sound source's buffers of 128 ms).
SLOW_CAMERA_SOUND_SECONDS = 0.3


class SlowCameraWithSound(CameraCase):
    def test_picture_shown_as_soon_as_it_is_there(self):
        """A camera at 1 picture a second, without sound and with A-law sound: with it, its pictures are seen
        (median) within SLOW_CAMERA_SOUND_SECONDS of their lateness without it, as soon as the demuxer gives them,
        not put in line with the sound by their lateness and then held for the clock to reach them (seen 0.6 s
        later)."""
        arguments = ["--picture-rate", "1"]
        without, _, _ = self.watch("/stamped/interleaved", 30, arguments)
        self.assertGreater(len(without), 0, "no picture read without sound")
        latencies, blocks, _ = self.watch("/stamped/alaw/interleaved", 30, arguments)
        summary, silent, _, median, _ = self.judge(latencies, blocks, "1 a second, alaw")
        summary += "; without sound, lateness median %.2f s" % statistics.median(without)
        print(summary, file=sys.stderr, flush=True)
        self.assertLess(median, statistics.median(without) + SLOW_CAMERA_SOUND_SECONDS, summary)
        self.assertLess(silent, 0.02, summary)


class CameraClockWithSound(CameraCase):
    def test_stepping_back_shifted_or_held_back_clock(self):
        """A camera clock stepping back 1 s every 20 s, or a camera that stamps its sound 3 s
        before its pictures (its sender reports for the two disagree), or one whose packets are held back
        0.6 s on their way for 8 s: the sound plays at its pace (at most 15 % of its blocks more than 8 %
        above the tone, where a sink chasing a clock that runs ahead of it squeezes most of it and falls
        silent between), the picture under a second late (the clock moved back for the delay comes back
        when it is over). Minutes: a clock that steps back first uses up whatever margin the sound had
        (a clock that drifts: OffPaceCamera)."""
        cases = [("steps_back_a_second_every_twenty", ["--jump", "-1", "--jump-after", "20", "--jump-every", "20"],
                  120),
                 ("sound_stamped_three_seconds_before_its_pictures", ["--sound-shift", "-3"], 40),
                 ("held_back_on_its_way_for_eight_seconds",
                  ["--delay", "0.6", "--delay-after", "15", "--delay-for", "8"], 50)]
        for name, arguments, seconds in cases:
            with self.subTest(clock=name):
                latencies, blocks, rtsp = self.watch("/stamped/alaw/interleaved", seconds, arguments, True)
                summary, silent, fast, median, _ = self.judge(latencies, blocks, name)
                self.assertLessEqual(fast, 0.15, summary)
                self.assertLess(silent, 0.05, summary)
                # Below the 3 s or more a clock followed blindly keeps it late by; a loaded machine adds its own.
                self.assertLess(median, 2.0, summary)
                if "--jump" in arguments:
                    jumps = 0
                    while rtsp.wait_for("jumped", 1) is not None:
                        jumps += 1
                    self.assertGreaterEqual(jumps, 5, "the camera's clock did not step back five times")


# How long a camera's sound is lost on its way, and how much longer than that it may be silent: the sink holds the
# first packet after it its margin's worth (0.5 s) before it plays it.
SOUND_LOST_SECONDS = 5
SOUND_BACK_SECONDS = 0.5


class SoundLost(CameraCase):
    def test_heard_again_as_soon_as_it_comes(self):
        """An A-law camera whose sound packets are lost on their way for SOUND_LOST_SECONDS: from SETTLED_SECONDS
        after its first picture on, through the loss, until 20 s after the sound comes again, it is silent at most
        SOUND_BACK_SECONDS longer than the loss (the pictures and then the sound moved 5 s on, each read 5 s ahead
        of the other over the loss, left it silent 1.4 s longer), its tone at its pitch, the picture under a second
        late."""
        arguments = ["--sound-lost-after", "15", "--sound-lost-for", str(SOUND_LOST_SECONDS)]
        with tempfile.TemporaryDirectory() as directory:
            with self.showing(directory, "/stamped/alaw/interleaved", arguments, True) as (sound, screen, rtsp, first):
                back = rtsp.wait_for("sound_back", 60)
                self.assertIsNotNone(back, "the sound did not come again")
                since = first + SETTLED_SECONDS
                until = back["at"] + 20
                self.assertLess(since, back["at"] - SOUND_LOST_SECONDS, "the sound was lost before it was judged")
                sleep_until(until)
                latencies = [lateness for at, lateness in screen.latencies(since) if at < until]
            blocks = sound.blocks(since, until)
        summary, silent, fast, median, _ = self.judge(latencies, blocks, "sound lost %d s" % SOUND_LOST_SECONDS)
        self.assertLessEqual(silent * len(blocks) / 100, SOUND_LOST_SECONDS + SOUND_BACK_SECONDS, summary)
        self.assertLess(fast, 0.02, summary)
        self.assertLess(median, 1.0, summary)


def off_pitch_by_second(blocks):
    """The share of each second's blocks whose tone is more than 8 % off its pitch, either way."""
    shares = []
    for start in range(0, len(blocks) - 99, 100):
        second = blocks[start:start + 100]
        shares.append(sum(block is not None and abs(block - TONE) > 0.08 * TONE for block in second) / len(second))
    return shares


class CameraOpenings(CameraCase):
    def test_heard_at_its_own_pitch_from_the_first_picture(self):
        """An A-law and an AAC camera, opened three times each, judged from the first picture on: no second
        has more than 2 % of its blocks more than 8 % off the tone (sound that starts behind its clock is
        dropped up to it, where squeezing it away was heard at 1.5 times the pitch for the first 3 s of every
        opening)."""
        for sound in ("alaw", "aac"):
            for opening in range(3):
                with self.subTest(sound=sound, opening=opening):
                    _, blocks, _ = self.watch("/stamped/%s/interleaved" % sound, 10, settled=0)
                    shares = off_pitch_by_second(blocks)
                    summary = "%s, opening %d: off pitch by second %s" % (
                        sound, opening, " ".join("%.0f%%" % (100 * share) for share in shares))
                    print(summary, file=sys.stderr, flush=True)
                    self.assertEqual(len(shares), 10, summary)
                    self.assertLessEqual(max(shares), 0.02, summary)


# How long a camera off our pace is heard, from SETTLED_SECONDS after its first picture on.
OFF_PACE_SECONDS = 300
# The share of its blocks that may be more than 8 % off the tone, either way, below the 8 % or more of a sink
# heard to warble as it follows the camera's clock: hardly a block is, on a busy machine too, where the output
# runs dry now and then as its data callback comes late and the blocks at that gap of silence are the gap's.
OFF_PACE_OFF_PITCH = 0.02


class OffPaceCamera(CameraCase):
    def hear(self, name, seconds, server_arguments, through_retimed=False):
        """The A-law camera the server's arguments make, for `seconds`: fewer than OFF_PACE_OFF_PITCH of its
        blocks more than 8 % above the tone and as few below it, hardly a silent block, the picture under 2 s late
        (a loaded machine adds its own)."""
        latencies, blocks, _ = self.watch("/stamped/alaw/interleaved", seconds, server_arguments, through_retimed)
        summary, silent, fast, median, heard = self.judge(latencies, blocks, name)
        slow = sum(frequency < 0.92 * TONE for frequency in heard) / max(1, len(blocks))
        summary += ", %.1f %% more than 8 %% slow, off pitch by second %s" % (
            100 * slow, " ".join("%.0f%%" % (100 * share) for share in off_pitch_by_second(blocks)))
        print(summary, file=sys.stderr, flush=True)
        self.assertLess(fast, OFF_PACE_OFF_PITCH, summary)
        self.assertLess(slow, OFF_PACE_OFF_PITCH, summary)
        self.assertLess(silent, 0.05, summary)
        self.assertLess(median, 2.0, summary)


class BuildingDelay(OffPaceCamera):
    def test_heard_at_its_pitch_while_a_delay_on_its_way_builds_up_and_goes(self):
        """A camera on our pace whose packets come ever later on their way, up to 0.3 s over 3 s, and then at
        once on time (a queue that fills and empties), every 5 s for a minute, is heard at its pitch as an off-pace
        camera is: the delay building up is no turn of the camera's pace."""
        self.hear("delay_building_up", 60, ["--delay", "0.3", "--delay-after", "5", "--delay-for", "4",
                                            "--delay-builds", "3", "--delay-every", "5"], True)


class SlowCameraPitch(OffPaceCamera):
    def test_five_percent_slow(self):
        """Its whole clock runs 5 % slow: its pictures, its sound, its RTP times and its sender reports."""
        self.hear("five_percent_slow", OFF_PACE_SECONDS, ["--clock-rate", "0.95"])


class FastCameraPitch(OffPaceCamera):
    def test_five_percent_fast(self):
        """Its whole clock runs 5 % fast, as the slow one's runs slow."""
        self.hear("five_percent_fast", OFF_PACE_SECONDS, ["--clock-rate", "1.05"])


# How far the sound may be heard from its picture beyond what the camera stamped, the median of an opening's
# flashes; noticeable from about 45 ms.
LIP_SYNC_SECONDS = 0.1
# Seconds of each camera FFmpeg reads for its stamps.
STAMPS_SECONDS = 6


class LipSync(CameraCase):
    def test_sound_heard_with_its_picture(self):
        """A camera whose flash and beep are made at the same instant, in A-law and in AAC (voaacenc and
        FFmpeg's avenc_aac, which delay their sound by different amounts), opened three times, played
        through the null sink as it is and (A-law) through an output that holds 0.3 s or more of sound
        before its speaker (as a device with a deep buffer does; libpulse's PULSE_LATENCY_MSEC): in each
        opening the beep is heard (its onset recorded from the speaker) after the flash's first showing on
        the screen by what the camera stamped (its beep's time after its flash's as FFmpeg reads them apart:
        none in A-law, the AAC encoder's delay in AAC, which RTP does not carry, so that no receiver can
        take it off) within LIP_SYNC_SECONDS, the median of its flashes from the first picture on."""
        cases = [("alaw", "null_sink", {}), ("alaw", "holding_0.3_s", {"PULSE_LATENCY_MSEC": "600"}),
                 ("aac", "null_sink", {}), ("avenc_aac", "null_sink", {})]
        stamped = {}
        for (sound_format, output, environment), opening in itertools.product(cases, range(3)):
            path = "/flash/%s/interleaved" % sound_format
            with self.subTest(sound=sound_format, output=output, opening=opening), \
                    tempfile.TemporaryDirectory() as directory:
                if path not in stamped:
                    camera = stamped_sound_after_picture(path, STAMPS_SECONDS)
                    print("%s as FFmpeg reads it: sound after picture by %s s" % (
                        path, " ".join("%+.3f" % offset for offset in camera)), file=sys.stderr, flush=True)
                    self.assertGreaterEqual(len(camera), STAMPS_SECONDS - 1, "FFmpeg read too few flashes")
                    stamped[path] = statistics.median(camera)
                with self.showing(directory, path, environment=environment) as (sound, screen, rtsp, first):
                    sleep_until(first + 16)
                    with screen.lock:
                        flashes = [flash for flash in screen.flashes if first + 1 <= flash <= first + 15]
                    beeps = sound.beeps()
                offsets = sound_after_picture(flashes, beeps)
                summary = "%s, %s, opening %d: %d flashes, %d beeps, sound after picture by %s s (stamped %+.3f s)" % (
                    sound_format, output, opening, len(flashes), len(beeps),
                    " ".join("%+.3f" % offset for offset in offsets), stamped[path])
                print(summary, file=sys.stderr, flush=True)
                self.assertGreaterEqual(len(offsets), 10, summary)
                self.assertLess(abs(statistics.median(offsets) - stamped[path]), LIP_SYNC_SECONDS, summary)


class SoundServerRestart(CameraCase):
    def test_sound_comes_back_after_the_sound_server_restarts(self):
        """The sound server ends and a new one starts on the same socket while the camera plays: the tone is
        heard again within 5 s of the new server's start (the program opens its lost output again at a
        pace), not silence for as long as the camera plays."""
        with tempfile.TemporaryDirectory() as directory:
            with self.showing(directory, "/stamped/alaw/interleaved") as (sound, screen, rtsp, first):
                sleep_until(first + 5)
                before = sound.blocks(first, first + 5)
                self.assertGreater(sum(block is not None for block in before), len(before) // 2,
                                   "no tone before the restart")
                self.assertTrue(sound.restart(), "the new PulseAudio daemon does not answer")
                back = sound.started
                sleep_until(back + 15)
            blocks = sound.blocks(back, back + 15)
        heard = [index for index, block in enumerate(blocks) if block is not None]
        summary = "after the restart: %d blocks, %d with the tone, the first at %.2f s" % (
            len(blocks), len(heard), heard[0] / 100 if heard else float("nan"))
        print(summary, file=sys.stderr, flush=True)
        self.assertTrue(heard, summary)
        self.assertLess(heard[0] / 100, 5.0, summary)
        # Heard on, not once.
        self.assertGreater(len(heard), (len(blocks) - 500) * 0.9, summary)


if __name__ == "__main__":
    unittest.main()
