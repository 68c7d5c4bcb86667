#include "videowall/utils/video/get_cpu_frame.h"

#include "videowall/utils/av_deleters.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/hwcontext.h>
#include <libavutil/pixdesc.h>
#include <libavutil/pixfmt.h>
}

namespace orvo::desktop::utils::video {

std::shared_ptr<AVFrame> getCPUFrame(std::shared_ptr<AVFrame> frame) {
  if (!frame) {
    return {};
  }
  // Every hardware format is copied (VAAPI, CUDA, VDPAU, Vulkan and the other platforms' ones): whichever device
  // the decoder found, callers get pixels in memory.
  const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
  if (descriptor == nullptr || (descriptor->flags & AV_PIX_FMT_FLAG_HWACCEL) == 0) {
    return frame;
  }
  // The frames' memory layout is the one their frames context keeps: NV12 for 8-bit video, P010 and
  // others for deeper or fuller formats.
  if (!frame->hw_frames_ctx) {
    return {};
  }
  const auto* frames = reinterpret_cast<const AVHWFramesContext*>(frame->hw_frames_ctx->data);
  std::shared_ptr<AVFrame> copy(av_frame_alloc(), AVFrameDeleter{});
  if (!copy) {
    return {};
  }
  copy->format = frames->sw_format;
  copy->width = frame->width;
  copy->height = frame->height;
  if (av_frame_get_buffer(copy.get(), 32) < 0 || av_hwframe_transfer_data(copy.get(), frame.get(), 0) < 0 ||
      av_frame_copy_props(copy.get(), frame.get()) < 0) {
    return {};
  }
  return copy;
}

}  // namespace orvo::desktop::utils::video
