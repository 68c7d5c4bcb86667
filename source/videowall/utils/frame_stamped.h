#pragma once

#include <memory>

#include "videowall/utils/av_deleters.h"

namespace orvo::desktop::utils {

// A decoded frame with its presentation time in seconds. The frame may be empty: the audio sink skips such
// entries.
struct FrameStamped {
  std::unique_ptr<AVFrame, AVFrameDeleter> frame;
  double pts = 0.0;
};

}  // namespace orvo::desktop::utils
