#pragma once

#include <memory>

struct AVFrame;

namespace orvo::desktop::utils::video {

// A frame in memory for `frame`: a hardware frame is copied into a new NV12 frame (an empty pointer when the
// copy fails); any other frame is returned as it is.
std::shared_ptr<AVFrame> getCPUFrame(std::shared_ptr<AVFrame> frame);

}  // namespace orvo::desktop::utils::video
