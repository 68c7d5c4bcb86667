#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstdint>
#include <string>
#include <vector>

namespace Orvo::Driftwing::test {

// Access units (Annex B) of a stream that the ffmpeg program encodes: `frames` pictures of
// width x height, no B-frames.
std::vector<std::vector<uint8_t>> encodedAccessUnits(AVCodecID codec, int frames, int width = 160, int height = 120);

struct AccessUnit {
  std::vector<uint8_t> bytes;
  bool keyFrame = false;
};

// The access units, in decoding order, of `frames` pictures of 160x120 that the ffmpeg program
// encodes with up to `bFrames` B-frames in a row and a key frame every `keyFrameInterval` pictures.
std::vector<AccessUnit> encodedStream(AVCodecID codec, int frames, int bFrames, int keyFrameInterval);

// A picture as the ffmpeg program decodes it: its presentation time (90 kHz) and the MD5 (hex) of
// its planes packed one after the other.
struct ShownPicture {
  std::int64_t time = 0;
  std::string md5;
};

struct TimedStream {
  // In decoding order, each with the presentation time (90 kHz) of its own packet.
  std::vector<AccessUnit> units;
  std::vector<std::int64_t> unitTimes;
  // In presentation order.
  std::vector<ShownPicture> pictures;
};

// `frames` pictures of 160x120 at 15 a second that the ffmpeg program encodes with up to `bFrames`
// B-frames in a row and a key frame every `keyFrameInterval` pictures (or, with the encoder's
// `options` "-x264-params intra-refresh=1", a refresh that long), in an MPEG transport stream: the
// packets' times are those ffprobe reads, the pictures' those the ffmpeg program decodes.
TimedStream timedStream(AVCodecID codec, int frames, int bFrames, int keyFrameInterval, const std::string& options = "");

}  // namespace Orvo::Driftwing::test
