"""A test camera's H.264 or H.265 video from an MP4 file: the file's own stream, not encoded again,
sent at the file's own pace from its start, and the clock time at which that start goes out.

    launch = paced_file.launch(path)        # a GStreamer launch fragment ending in the element "paced"
    launch = paced_file.launch(path, codec) # the same for a file of that codec ("h264", "h265")
    paced_file.start_now(paced, pipeline)   # added to a pipeline that runs already: the file starts now
    paced_file.watch_start(paced, tell)     # tell(start) with the clock time of the file's start

A picture of the file goes out when the pipeline's clock reaches `start` plus its timestamp: with the
frame's number drawn into the picture, a receiver knows when the picture was sent. The clock is
GStreamer's system clock, CLOCK_MONOTONIC, which every process of the machine shares."""

import gi

gi.require_version("Gst", "1.0")
from gi.repository import Gst  # noqa: E402


def launch(path, codec="h264"):
    location = path.replace("\\", "\\\\").replace('"', '\\"')
    return f'filesrc location="{location}" ! qtdemux ! {codec}parse ! clocksync name=paced'


def start_now(paced, pipeline):
    """Makes the file of a branch about to join a pipeline that already runs start now, as a live
    camera's stream does. By the pipeline's running time the file would have started with the
    pipeline, and all of it up to now would go out at once."""
    clock = pipeline.get_clock()
    if clock is not None:
        paced.get_static_pad("sink").set_offset(clock.get_time() - pipeline.get_base_time())


def watch_start(paced, tell):
    """Calls tell(nanoseconds) with the clock time at which `paced` lets the file's first picture go,
    on its first picture and again whenever that time moves (a new segment, a new base time)."""
    told = [None]

    def on_buffer(pad, info):
        # A picture let through while the pipeline prerolls goes by a base time still to come.
        if paced.get_state(0)[1] != Gst.State.PLAYING:
            return Gst.PadProbeReturn.OK
        buffer = info.get_buffer()
        event = pad.get_sticky_event(Gst.EventType.SEGMENT, 0)
        if buffer is None or buffer.pts == Gst.CLOCK_TIME_NONE or event is None:
            return Gst.PadProbeReturn.OK
        segment = event.parse_segment()
        running = segment.to_running_time(Gst.Format.TIME, buffer.pts)
        start = paced.get_base_time() + running - buffer.pts
        # Half a millisecond is below what the figures show; the base time does not move by less.
        if told[0] is None or abs(start - told[0]) > 500_000:
            told[0] = start
            tell(start)
        return Gst.PadProbeReturn.OK

    paced.get_static_pad("sink").add_probe(Gst.PadProbeType.BUFFER, on_buffer)
