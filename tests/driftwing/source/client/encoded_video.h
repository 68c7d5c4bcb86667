#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstdint>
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

}  // namespace Orvo::Driftwing::test
