#pragma once

extern "C" {
#include <libavutil/frame.h>
}

namespace VideoWall::Components::VideoProcessing {

// Frees a frame (and drops its references to the pixel data) when its last shared owner lets go.
struct AVFrameDeleter {
  void operator()(AVFrame* frame) const {
    av_frame_free(&frame);
  }
};

}  // namespace VideoWall::Components::VideoProcessing
