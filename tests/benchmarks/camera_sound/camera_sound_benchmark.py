"""A live RTSP camera with sound in the program's video widget on an X server of its own, as a person
sees and hears it: GStreamer's RTSP server's /flash cameras (rtsp_server.py), whose pictures carry the
moment they were made and whose white picture and beep at each whole second of running time are made
at the same instant; the pictures read from the X server's pixels and the sound recorded from a
PulseAudio null sink's monitor (tests/videowall/camera_sound.py, as the program's tests do). For an
A-law and two AAC cameras (voaacenc, FFmpeg's avenc_aac), each opened a few times: from picture made
to screen (median of the stamped pictures), from sound made to speaker (median of the beeps) and the
sound heard after its picture shown (lip sync, median of the flashes); beside them, the same pictures from a camera without sound
(its picture-to-screen median) and what the camera itself stamped, its beeps' times after its
flashes' as FFmpeg's RTSP demuxer and decoders read them apart. Prints one benchmark row per figure.

Usage: camera_sound_benchmark.py PROGRAM RTSP_SERVER_SCRIPT [--smoke]
With --smoke: the A-law camera opened once, a few seconds, no goal."""

import json
import os
import statistics
import sys
import tempfile

# Only the rows go to standard output; everything else goes to standard error.
ROWS = sys.stdout
sys.stdout = sys.stderr

SMOKE = "--smoke" in sys.argv[3:]
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "videowall"))
import camera_sound  # noqa: E402 (takes PROGRAM and RTSP_SERVER_SCRIPT from argv)

SOUNDS = [("alaw", "A-law")] if SMOKE else [("alaw", "A-law"), ("aac", "AAC, voaacenc"), ("avenc_aac", "AAC, avenc_aac")]
OPENINGS = 1 if SMOKE else 3
# Seconds from each opening's first picture before its figures are taken, and how many are taken.
SETTLED, WINDOW = (2, 6) if SMOKE else (8, 20)
# Seconds of the camera FFmpeg reads after its settling.
STAMPS_WINDOW = 4 if SMOKE else 20
SCREEN_GOAL = 1.0
LIP_SYNC_GOAL = 0.1


def log(text):
    print("camera_sound_benchmark: " + text, file=sys.stderr, flush=True)


def row(what, ours, reference, unit, goal, met, ratio=True):
    """ratio false: the two are times apart, whose ratio tells nothing."""
    ratio = ours / reference if ratio and reference else None
    # The recording's moments are numpy's numbers: JSON takes Python's.
    ours = float(ours)
    print(json.dumps({"what": what, "ours": round(ours, 3), "reference": None if reference is None else round(reference, 3),
                      "unit": unit, "ratio": ratio, "goal": goal, "met": None if SMOKE else bool(met)}), file=ROWS,
          flush=True)


def opening(path):
    """Opens the camera at path once: (pictures' seconds from made to screen, beeps' seconds from made to
    speaker, beeps' seconds after their flashes), over WINDOW seconds after SETTLED."""
    case = camera_sound.CameraShowing()
    try:
        with tempfile.TemporaryDirectory() as directory:
            with case.showing(directory, path) as (sound, screen, rtsp, first):
                started = rtsp.wait_for("flash_start", 30)
                if started is None:
                    raise RuntimeError("the camera never told when it started")
                start = started["start"] / 1e9
                since, until = first + SETTLED, first + SETTLED + WINDOW
                camera_sound.sleep_until(until + 1)
                pictures = [lateness for at, lateness in screen.latencies(since) if at < until]
                with screen.lock:
                    flashes = [flash for flash in screen.flashes if since <= flash < until]
                beeps = sound.beeps()
    finally:
        case.doCleanups()
    if not pictures:
        raise RuntimeError(path + ": no stamped picture read")
    typical = statistics.median(pictures)
    heard, lip_sync = [], []
    for flash in flashes:
        # The whole second of the camera's running time the flash was made at.
        made = start + round(flash - start - typical)
        for offset in camera_sound.sound_after_picture([flash], beeps):
            heard.append(flash + offset - made)
            lip_sync.append(offset)
    log("%s: %d pictures, made to screen median %.3f s; %d flashes, %d beeps matched, made to speaker median %s, "
        "sound after picture %s" % (path, len(pictures), typical, len(flashes), len(lip_sync),
                                    "%.3f s" % statistics.median(heard) if heard else "-",
                                    " ".join("%+.3f" % offset for offset in lip_sync)))
    return pictures, heard, lip_sync


def stamped(path):
    """What the camera at path stamps: its beeps' seconds after their flashes, read by FFmpeg."""
    offsets = camera_sound.stamped_sound_after_picture(path, STAMPS_WINDOW)
    log("%s as FFmpeg reads it: sound after picture %s" % (path, " ".join("%+.3f" % offset for offset in offsets)))
    if not offsets:
        raise RuntimeError(path + ": FFmpeg read no flash with its beep")
    return statistics.median(offsets)


def main():
    alone = []
    for _ in range(OPENINGS):
        alone += opening("/flash/interleaved")[0]
    reference = statistics.median(alone)
    for sound, label in SOUNDS:
        path = "/flash/%s/interleaved" % sound
        camera = stamped(path)
        pictures, heard, lip_sync, within = [], [], [], []
        for _ in range(OPENINGS):
            shown, spoken, offsets = opening(path)
            if not offsets:
                raise RuntimeError(path + ": no beep heard with its flash")
            pictures += shown
            heard += spoken
            lip_sync += offsets
            within.append(abs(statistics.median(offsets) - camera) <= LIP_SYNC_GOAL)
        what = "RTSP camera with sound (%s), %d opening%s" % (label, OPENINGS, "s" if OPENINGS > 1 else "")
        ours = statistics.median(pictures)
        row(what + ": from picture made to screen (Xvfb), median, beside the same camera without sound", ours,
            reference, "s", "< %g s" % SCREEN_GOAL, ours < SCREEN_GOAL)
        ours = statistics.median(heard)
        row(what + ": from sound made to speaker (a PulseAudio null sink), median, beside the camera without "
            "sound's pictures", ours, reference, "s", "< %g s" % SCREEN_GOAL, ours < SCREEN_GOAL)
        row(what + ": lip sync, sound heard after its picture shown, median, beside what the camera stamped "
            "(FFmpeg)", statistics.median(lip_sync), camera, "s",
            "within the camera's +- %g s in every opening" % LIP_SYNC_GOAL, all(within), ratio=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
