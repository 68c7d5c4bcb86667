#include "videowall/utils/video/get_cpu_frame.h"

#include "videowall/utils/av_deleters.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/hwcontext.h>
#include <libavutil/pixfmt.h>
}

namespace orvo::desktop::utils::video {

std::shared_ptr<AVFrame> getCPUFrame(std::shared_ptr<AVFrame> frame) {
  if (!frame) {
    return {};
  }
  if (frame->format != AV_PIX_FMT_VAAPI && frame->format != AV_PIX_FMT_VIDEOTOOLBOX &&
      frame->format != AV_PIX_FMT_D3D11) {
    return frame;
  }
  std::shared_ptr<AVFrame> copy(av_frame_alloc(), AVFrameDeleter{});
  if (!copy) {
    return {};
  }
  copy->format = AV_PIX_FMT_NV12;
  copy->width = frame->width;
  copy->height = frame->height;
  if (av_frame_get_buffer(copy.get(), 32) < 0 || av_hwframe_transfer_data(copy.get(), frame.get(), 0) < 0 ||
      av_frame_copy_props(copy.get(), frame.get()) < 0) {
    return {};
  }
  return copy;
}

}  // namespace orvo::desktop::utils::video
