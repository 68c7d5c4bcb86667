#!/usr/bin/env python3
"""What an edge may send the streaming client, built here and not by the client's own code.

Usage: hostile_inputs.py CASE [ARGUMENT...]

Writes the case's datagrams or data-channel messages to standard output, each as a 4-byte
little-endian length followed by its bytes. Data-channel frames are built by hand: a 4-byte
little-endian total length (header included) and one serialised ServerMsg.
"""

import struct
import sys
import zlib

from google.protobuf import timestamp_pb2
from orvo.dcp.v1 import archive_pb2, dcp_pb2
from orvo.video.v1.metadata import metadata_pb2


def emit(out, data):
    out.write(struct.pack("<I", len(data)))
    out.write(data)


def frame(message):
    payload = message if isinstance(message, bytes) else message.SerializeToString()
    return struct.pack("<I", len(payload) + 4) + payload


def varint(value):
    out = bytearray()
    while True:
        low = value & 0x7F
        value >>= 7
        if value:
            out.append(low | 0x80)
        else:
            out.append(low)
            return bytes(out)


def metadata_frame(kind, message, seconds):
    item = dcp_pb2.Frame(type=kind, data=message if isinstance(message, bytes) else message.SerializeToString())
    item.ts.seconds = seconds
    return item


def compressed(inner, wbits):
    """A ServerMsg for tag 0 holding `inner` (the bytes of a ServerMsg.Uncompressed) deflated."""
    packer = zlib.compressobj(9, zlib.DEFLATED, wbits)
    data = packer.compress(inner) + packer.flush()
    return dcp_pb2.ServerMsg(tag=0, compressed=dcp_pb2.ServerMsg.Compressed(method=dcp_pb2.CM_UNKNOWN, data=data))


GZIP, ZLIB = 16 + 15, 15


def quality(tag, value):
    return dcp_pb2.ServerMsg(tag=tag, quality_report=dcp_pb2.QualityReport(video_streaming_quality=value))


# --- Fragmented RTP ---------------------------------------------------------------------------

def fragment_flood(out, count):
    """One-byte fragments, each of its own packet id, each the first of two: none ever completes."""
    header = struct.Struct(">BBHII HHI BB B")
    for packet_id in range(int(count)):
        # V=2, X=1, payload type 96; profile "ZQ", length 6; id; index 0 of 2; one byte of data.
        emit(out, header.pack(0x90, 96, packet_id & 0xFFFF, 0, 0xAABBCCDD, 0x5A51, 6, packet_id, 0, 2, 0x42))


# --- Data-channel messages ----------------------------------------------------------------------

def hello(out):
    message = dcp_pb2.ServerMsg(tag=7)
    message.hello.supports_archive_reopen = True
    message.hello.supports_export_archive = True
    emit(out, frame(message))


def stale_and_current_status(out):
    stale = dcp_pb2.ServerMsg(tag=0, sync_marker=0)
    stale.archive_status.state = archive_pb2.ArchivePlayerStatus.PS_PLAYING
    current = dcp_pb2.ServerMsg(tag=0, sync_marker=1)
    current.archive_status.state = archive_pb2.ArchivePlayerStatus.PS_PLAYING
    current.archive_status.pos.seconds = 1500
    current.archive_status.pos.nanos = 250000000
    emit(out, frame(stale) + frame(current))  # two frames in one message


def frame_data_split(out):
    motion = metadata_pb2.A(duration_ms=3000)
    motion.motion.SetInParent()
    objects = metadata_pb2.A()
    objects.objects.class_mask = 14
    jpeg = metadata_pb2.Thumbnail(format=metadata_pb2.Thumbnail.JPEG, data=b"\xff\xd8 picture")
    message = dcp_pb2.ServerMsg(tag=0)
    message.frame_data.frames.extend([metadata_frame("A", motion, 1100), metadata_frame("Thumbnail", jpeg, 1200),
                                      metadata_frame("A", objects, 1300)])
    data = frame(message)
    for piece in (data[:3], data[3:13], data[13:]):
        emit(out, piece)


def timeline_content():
    inner = dcp_pb2.ServerMsg.Uncompressed()
    inner.archive_timeline.update_type = archive_pb2.ArchiveTimeline.REPLACE
    inner.archive_timeline.ts_range.min_value.seconds = 1000
    inner.archive_timeline.ts_range.max_value.seconds = 1004
    inner.archive_timeline.seconds = b"\x01\x00\x01\x01"
    return inner.SerializeToString()


def compressed_timeline(out, wbits):
    # A report for a tag no stream carries comes first and is dropped; the timeline and a report follow.
    emit(out, frame(quality(9, dcp_pb2.VSQ_LOW)) + frame(compressed(timeline_content(), wbits)) +
         frame(quality(0, dcp_pb2.VSQ_LOW)))


def parse_error_then_report(out):
    # Length 9: five bytes that are no ServerMsg (a truncated varint), then a good frame.
    emit(out, struct.pack("<I", 9) + b"\xff\xff\xff\xff\xff" + frame(quality(0, dcp_pb2.VSQ_MEDIUM)))


def length_over_limit(out):
    emit(out, b"\xff\xff\xff\x7f\x00")


def length_below_four(out):
    emit(out, b"\x03\x00\x00\x00\x00\x00")


def frames_over_cap(out, count, pieces=1):
    """`count` frames in `pieces` occurrences of frame_data, which a parser merges into one."""
    motion = metadata_pb2.A()
    motion.motion.SetInParent()
    item = metadata_frame("A", motion, 1100).SerializeToString()
    count, pieces = int(count), int(pieces)
    payload = b"\x08\x00"  # tag 0
    for piece in range(pieces):
        share = count // pieces + (1 if piece < count % pieces else 0)
        # FrameData written on the wire directly: field 1, length-delimited, repeated.
        frames = (b"\x0a" + varint(len(item)) + item) * share
        payload += b"\xa2\x06" + varint(len(frames)) + frames  # frame_data (100)
    emit(out, frame(payload))


def empty_frames_compressed(out, count):
    # ServerMsg.Uncompressed { frame_data { `count` empty frames } }, gzip: about 2 KB for a million.
    frames = b"\x0a\x00" * int(count)
    inner = b"\x0a" + varint(len(frames)) + frames
    emit(out, frame(compressed(inner, GZIP)))


def frame_errors_counted(out):
    motion = metadata_pb2.A()
    motion.motion.SetInParent()
    mp4 = metadata_pb2.Thumbnail(format=metadata_pb2.Thumbnail.MP4, data=b"video")
    message = dcp_pb2.ServerMsg(tag=0)
    frames = message.frame_data.frames
    frames.extend(metadata_frame("Bogus", b"", 1) for _ in range(300))
    frames.extend(metadata_frame("Figures", b"\xff", 2) for _ in range(200))
    frames.extend(metadata_frame("Thumbnail", mp4, 3) for _ in range(100))
    frames.extend([metadata_frame("A", motion, 1100), metadata_frame("A", motion, 1200)])
    emit(out, frame(message))


def motion_ending(milliseconds, duration_ms=0):
    """A motion activity that ends at `milliseconds` after lasting `duration_ms`."""
    motion = metadata_pb2.A(duration_ms=duration_ms)
    motion.motion.SetInParent()
    item = dcp_pb2.Frame(type="A", data=motion.SerializeToString())
    item.ts.seconds, item.ts.nanos = divmod(milliseconds, 1000)
    item.ts.nanos *= 1000000
    return item


def activities_beside_the_request(out):
    """For a stream that asked for 1000 to 2000: activities before, across both ends, inside and after it."""
    message = dcp_pb2.ServerMsg(tag=0)
    message.frame_data.frames.extend([
        motion_ending(999000),         # the instant 999
        motion_ending(999999, 5000),   # seconds 994 to 999
        motion_ending(1000500, 2000),  # seconds 998 to 1000
        motion_ending(1000001, 1),     # second 1000
        motion_ending(1500000),        # the instant 1500
        motion_ending(2000999),        # second 2000
        motion_ending(2001500, 500),   # second 2001
        motion_ending(10**12),         # far after
    ])
    emit(out, frame(message))


def activities_after_the_request(out, batches, count, first, tag=0):
    """`batches` messages of `count` motions each, of half a second every other second from `first` on."""
    first, count = int(first), int(count)
    for batch in range(int(batches)):
        message = dcp_pb2.ServerMsg(tag=int(tag))
        start = first + 2 * batch * count
        message.frame_data.frames.extend(motion_ending((start + 2 * index) * 1000, 500) for index in range(count))
        emit(out, frame(message))


def frame_kinds_in_order(out):
    """One frame of each kind that makes a record, mixed with activities."""
    figures = metadata_pb2.Figures(type=metadata_pb2.Figures.SUBTITLES)
    jpeg = metadata_pb2.Thumbnail(format=metadata_pb2.Thumbnail.JPEG, data=b"\xff\xd8 second")
    message = dcp_pb2.ServerMsg(tag=0)
    message.frame_data.frames.extend([
        motion_ending(1100000),
        metadata_frame("RadarMotion", metadata_pb2.RadarMotion(detected=True), 1200),
        metadata_frame("Figures", figures, 1300),
        metadata_frame("Thumbnail", jpeg, 1400),
        metadata_frame("PirMotion", metadata_pb2.PirMotion(detected=True), 1500),
        motion_ending(1600000),
    ])
    emit(out, frame(message))


def timeline_message(first, last, seconds, update=archive_pb2.ArchiveTimeline.REPLACE):
    timeline = archive_pb2.ArchiveTimeline(update_type=update, seconds=seconds)
    timeline.ts_range.min_value.seconds = first
    timeline.ts_range.max_value.seconds = last
    return timeline


def inflated_timelines(limit, extra):
    """Timelines of 1000 to 2000 merged field by field, 4096 bytes each, `limit` bytes of them, then `extra` more."""
    timeline = timeline_message(1000, 2000, b"\x01" * 4078, archive_pb2.ArchiveTimeline.NONE).SerializeToString()
    record = b"\x12" + varint(len(timeline)) + timeline
    assert len(record) == 4096 and int(limit) % 4096 == 0
    content = record * (int(limit) // 4096)
    if extra:
        last = archive_pb2.ArchiveTimeline(update_type=archive_pb2.ArchiveTimeline.REPLACE, seconds=b"\x00")
        last = last.SerializeToString()
        content += b"\x12" + varint(len(last)) + last
    return content


def inflate_at_cap(out, limit):
    emit(out, frame(compressed(inflated_timelines(limit, False), ZLIB)))


def inflate_over_cap(out, limit):
    emit(out, frame(compressed(inflated_timelines(limit, True), ZLIB)))


def unfinished_frame(out, size, piece=1 << 20):
    """A frame of 16 MiB announced and only `size` bytes of it sent, in messages of `piece` bytes."""
    data = struct.pack("<I", 16 << 20) + b"\x00" * (int(size) - 4)
    for start in range(0, len(data), int(piece)):
        emit(out, data[start:start + int(piece)])


def tiny_message_flood(out, limit, overhead):
    """A frame of 16 MiB announced, then one-byte messages: more than `limit` once each is charged `overhead` more."""
    emit(out, struct.pack("<I", 16 << 20))
    for _ in range(int(limit) // (1 + int(overhead)) + 1):
        emit(out, b"\x00")


def long_timeline(out, length, first=1000, tag=0):
    """Ten seconds from `first` described by `length` bytes of key frames and gaps: about 1 KB deflated for a million."""
    inner = dcp_pb2.ServerMsg.Uncompressed()
    first = int(first)
    inner.archive_timeline.CopyFrom(timeline_message(first, first + 9, b"\x81\x00" * (int(length) // 2)))
    message = compressed(inner.SerializeToString(), GZIP)
    message.tag = int(tag)
    emit(out, frame(message))


def days_timeline(out, first, last, tag=0, merging=0):
    """A timeline of exactly [first, last], key frames and gaps by turns: a few hundred bytes deflated.

    A replacing one has its key frames on the even seconds from `first`; a merging one (`merging`
    1) on the odd ones, the gaps of the other; a merging one with `merging` 2 on the even ones again,
    repeating the replacing one."""
    inner = dcp_pb2.ServerMsg.Uncompressed()
    first, last, merging = int(first), int(last), int(merging)
    pattern = b"\x00\x81" if merging == 1 else b"\x81\x00"
    seconds = (pattern * ((last - first + 2) // 2))[:last - first + 1]
    update = archive_pb2.ArchiveTimeline.MERGE if merging else archive_pb2.ArchiveTimeline.REPLACE
    inner.archive_timeline.CopyFrom(timeline_message(first, last, seconds, update))
    message = compressed(inner.SerializeToString(), GZIP)
    message.tag = int(tag)
    emit(out, frame(message))


def timelines_beside_the_request(out):
    """For a stream that asked for 1000 to 2000: one timeline reaching past both ends, one far away."""
    wide = dcp_pb2.ServerMsg(tag=0, archive_timeline=timeline_message(500, 2500, b"\x01" * 2001))
    far = dcp_pb2.ServerMsg(tag=0, archive_timeline=timeline_message(10**9, 10**9 + 9, b"\x01" * 10))
    emit(out, frame(wide) + frame(far))


def backlog_flood(out, limit, size=1 << 20):
    # Messages of `size` bytes (1 MiB), one more than the limit holds; the first announces a frame of 16 MiB.
    size = int(size)
    count = int(limit) // size + 1
    for index in range(count):
        head = struct.pack("<I", 16 << 20) if index == 0 else b""
        emit(out, head + b"\x00" * (size - len(head)))


def chunks_to_budget(out, limit, overhead, size=1 << 20):
    """Complete export chunks for a tag no stream holds, each in a message that costs `size`
    (its bytes plus `overhead`): together exactly `limit`."""
    size, overhead = int(size), int(overhead)
    assert int(limit) % size == 0
    for _ in range(int(limit) // size):
        chunk = dcp_pb2.ServerMsg(tag=9)
        padding = size - overhead - 4
        while True:
            chunk.export_archive_chunk.data = b"\x00" * padding
            excess = len(frame(chunk)) - (size - overhead)
            if excess == 0:
                break
            padding -= excess
        emit(out, frame(chunk))


def old_and_new_tag(out):
    emit(out, frame(quality(0, dcp_pb2.VSQ_LOW)) + frame(quality(1, dcp_pb2.VSQ_MEDIUM)))


def timestamps(out):
    """Pairs of a row name and a serialised Timestamp, at and past the range a Timestamp may hold."""
    first, last = -62135596800, 253402300799  # 0001-01-01T00:00:00Z and 9999-12-31T23:59:59Z
    rows = [
        ("ordinary", 1500, 250000000),
        ("first second of year 1", first, 0),
        ("last nanosecond of year 9999", last, 999999999),
        ("before year 1", first - 1, 999999999),
        ("after year 9999", last + 1, 0),
        ("largest seconds", 2**63 - 1, 0),
        ("smallest seconds", -2**63, 0),
        ("seconds whose milliseconds overflow", 2**63 // 1000 + 1, 0),
        ("negative nanoseconds", 1500, -1),
        ("a whole second of nanoseconds", 1500, 1000000000),
    ]
    for name, seconds, nanos in rows:
        emit(out, name.encode())
        emit(out, timestamp_pb2.Timestamp(seconds=seconds, nanos=nanos).SerializeToString())


def far_status(out):
    status = dcp_pb2.ServerMsg(tag=0, sync_marker=0)
    status.archive_status.state = archive_pb2.ArchivePlayerStatus.PS_PLAYING
    status.archive_status.pos.seconds = 2**63 - 1
    motion = metadata_pb2.A()
    motion.motion.SetInParent()
    activity = dcp_pb2.ServerMsg(tag=0)
    activity.frame_data.frames.extend([metadata_frame("A", motion, -2**63), metadata_frame("A", motion, 1100)])
    timeline = dcp_pb2.ServerMsg(tag=0)
    timeline.archive_timeline.ts_range.min_value.seconds = 2**63 - 1
    timeline.archive_timeline.ts_range.max_value.seconds = 2**63 - 1
    timeline.archive_timeline.seconds = b"\x01"
    emit(out, frame(status) + frame(activity) + frame(timeline))


def sentinel(out):
    emit(out, frame(quality(0, dcp_pb2.VSQ_HIGH)))


def export_chunk(out):
    chunk = dcp_pb2.ServerMsg(tag=0)
    chunk.export_archive_chunk.seq_no = 4
    chunk.export_archive_chunk.data = b"bytes"
    emit(out, frame(chunk))


CASES = {
    "sentinel": sentinel,
    "export-chunk": export_chunk,
    "timestamps": timestamps,
    "far-status": far_status,
    "fragment-flood": fragment_flood,
    "hello": hello,
    "stale-and-current-status": stale_and_current_status,
    "frame-data-split": frame_data_split,
    "gzip-timeline": lambda out: compressed_timeline(out, GZIP),
    "zlib-timeline": lambda out: compressed_timeline(out, ZLIB),
    "parse-error-then-report": parse_error_then_report,
    "length-over-limit": length_over_limit,
    "length-below-four": length_below_four,
    "frames-over-cap": frames_over_cap,
    "empty-frames-compressed": empty_frames_compressed,
    "frame-errors-counted": frame_errors_counted,
    "inflate-at-cap": inflate_at_cap,
    "inflate-over-cap": inflate_over_cap,
    "backlog-flood": backlog_flood,
    "long-timeline": long_timeline,
    "tiny-message-flood": tiny_message_flood,
    "unfinished-frame": unfinished_frame,
    "timelines-beside-the-request": timelines_beside_the_request,
    "old-and-new-tag": old_and_new_tag,
    "chunks-to-budget": chunks_to_budget,
    "activities-beside-the-request": activities_beside_the_request,
    "activities-after-the-request": activities_after_the_request,
    "frame-kinds-in-order": frame_kinds_in_order,
    "days-timeline": days_timeline,
}


def main():
    out = sys.stdout.buffer
    CASES[sys.argv[1]](out, *sys.argv[2:])
    out.flush()


if __name__ == "__main__":
    main()
