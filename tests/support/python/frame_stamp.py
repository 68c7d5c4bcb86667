"""The number of each picture of a test camera's file, drawn into the picture, for the Python peers and
judges: the stamp of the live benchmarks (tests/benchmarks/live_latency/frame_stamp.h), a row of
twenty square blocks of a twentieth of the width along the picture's bottom, a white and a black
marker, then the number's bits from the lowest, white for one. With the time the camera starts its
file (paced_file.py) and the file's frame rate, the number tells when the camera sent the picture.

    frame_stamp.make_camera_file(path, width, height, seconds[, key_frame_seconds, bitrate, codec, frame_rate,
                                 b_frames])
    frame_stamp.made_camera_file(folder, width, height, seconds[, ...])   # the same, made once in folder
    frame_stamp.camera_file_format(path)   # (codec, frames a second) of such a file
    frame_stamp.row(width, height)      # the row that crosses the blocks' middles
    frame_stamp.read(luma)              # the number that row shows (luma values), or None"""

import json
import os
import subprocess

FRAME_RATE = 30
BLOCKS = 20
MARKERS = 2
# Video (limited range) white and black, and the threshold between them.
WHITE = 235
BLACK = 16
HALFWAY = 128
# The most frame threads libx265 takes.
X265_FRAME_THREADS = 16


def block_size(width):
    return width // BLOCKS


def row(width, height):
    return height - block_size(width) // 2


def read(luma):
    """The number a row crossing the blocks' middles shows (bytes of luma, one a pixel, the picture's
    whole width, or as much of it as a scaled picture has); None when it shows no stamp."""
    # A picture scaled to a width that is no multiple of twenty has blocks of a fraction of a pixel more.
    block = len(luma) / BLOCKS
    if block < 4:
        return None

    def white(index):
        # The middle half of each block, away from the blur of its edges.
        start = round(index * block + block / 4)
        values = luma[start:start + round(block / 2)]
        return sum(values) // len(values) > HALFWAY

    if not white(0) or white(1):
        return None
    return sum(1 << bit for bit in range(BLOCKS - MARKERS) if white(MARKERS + bit))


def make_camera_file(path, width, height, seconds, key_frame_seconds=1, bitrate="4M", codec="h264",
                     frame_rate=FRAME_RATE, b_frames=0):
    """Makes the file a stamped test camera sends, as the live benchmarks' cameras are: an IP camera's
    stream, H.264 main profile (codec "h264") or H.265 main profile ("h265"), a key frame each
    key_frame_seconds (and at no other picture), at bitrate, of ffmpeg's testsrc2 at width by height
    and frame_rate, seconds long, each picture stamped. Up to b_frames B-frames stand between its
    reference pictures (none unless asked: most IP cameras send none), each sent after the later
    reference picture it is shown before. The stamp is drawn a pixel a block and scaled up, which
    costs nothing beside the encoding."""
    block = block_size(width)
    code = "if(lt(X,1),{w},if(lt(X,2),{b},if(bitand(floor(N/pow(2,X-{m})),1),{w},{b})))".format(
        w=WHITE, b=BLACK, m=MARKERS)
    graph = (f"color=c=black:size={BLOCKS}x2:rate={frame_rate},format=yuv420p,geq=lum='{code}':cb=128:cr=128,"
             f"scale={block * BLOCKS}:{block}:flags=neighbor[code];[0][code]overlay=0:H-h:shortest=1[out]")
    interval = round(key_frame_seconds * frame_rate)
    # libx265 sizes its thread pool from the machine's cores and moves the pool's threads onto all of
    # them, out of the cores this process is given: no pool, and a frame thread a core given (at most
    # the 16 it takes).
    frame_threads = min(len(os.sched_getaffinity(0)), X265_FRAME_THREADS)
    encoders = {
        "h264": ["-c:v", "libx264", "-preset", "veryfast", "-profile:v", "main", "-bf", str(b_frames), "-g",
                 str(interval), "-sc_threshold", "0"],
        # The fastest preset: a 4K file is made before each run. hvc1 is the sample entry that keeps the
        # parameter sets in the file's header, as an MP4 player expects them.
        "h265": ["-c:v", "libx265", "-preset", "ultrafast", "-profile:v", "main", "-tag:v", "hvc1", "-x265-params",
                 f"log-level=error:bframes={b_frames}:keyint={interval}:min-keyint={interval}:scenecut=0:pools=none:"
                 f"frame-threads={frame_threads}"],
    }
    subprocess.run(["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                    f"testsrc2=size={width}x{height}:rate={frame_rate}", "-filter_complex", graph, "-map", "[out]",
                    "-t", str(seconds)] + encoders[codec] + [
                    "-b:v", bitrate, "-maxrate", bitrate, "-bufsize", "8M", "-pix_fmt", "yuv420p",
                    "-movflags", "+faststart", path], check=True, timeout=1800)


def made_camera_file(folder, width, height, seconds, key_frame_seconds=1, bitrate="4M", codec="h264",
                     frame_rate=FRAME_RATE, b_frames=0):
    """The path of make_camera_file's file of these settings in folder, named by them, made unless it is
    there: a test makes it in a setup test beside other tests, and the test that sends it takes it then.
    Each is written under another name and renamed when whole, so a file there is a whole one."""
    path = os.path.join(folder, f"camera_{codec}_{width}x{height}_{frame_rate}fps_{seconds}s_"
                                f"key{key_frame_seconds}s_{bitrate}_b{b_frames}.mp4")
    if not os.path.exists(path):
        os.makedirs(folder, exist_ok=True)
        # ffmpeg takes the container from the name's ending.
        part = f"{path}.{os.getpid()}.part.mp4"
        try:
            make_camera_file(part, width, height, seconds, key_frame_seconds, bitrate, codec, frame_rate,
                             b_frames)
            os.replace(part, path)
        finally:
            if os.path.exists(part):
                os.remove(part)
    return path


def camera_file_format(path):
    """(codec, frames a second) of a camera's file: "h264" or "h265", as make_camera_file names them,
    read by ffprobe."""
    probed = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                             "stream=codec_name,r_frame_rate", "-of", "json", path],
                            check=True, capture_output=True, text=True, timeout=60)
    stream = json.loads(probed.stdout)["streams"][0]
    numerator, denominator = stream["r_frame_rate"].split("/")
    return {"h264": "h264", "hevc": "h265"}[stream["codec_name"]], int(numerator) / int(denominator)
