/*
 * Picks a layout Qt can show for a pixel format it lacks, and converts frames to it with
 * libswscale at unchanged size. shownAvFormat only decides and touches no pixels, so a caller can
 * announce the format before any conversion; convertedFrame does the work into a frame it
 * allocates and leaves the source as it was.
 */
#include "pixel_format_conversion.h"

#include "av_frame_deleter.h"
#include "video_processing_utils.h"

extern "C" {
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace VideoWall::Components::VideoProcessing {

namespace {

// The YUVJ formats mean full range by themselves, whatever color_range says. For other formats
// only the JPEG tag counts, so an unspecified range is taken as limited.
bool isFullRange(const AVFrame& frame) {
  switch (frame.format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ411P:
      return true;
    default:
      return frame.color_range == AVCOL_RANGE_JPEG;
  }
}

}  // namespace

AVPixelFormat shownAvFormat(AVPixelFormat format) {
  if (avToQVideoFormat(format) != QVideoFrameFormat::Format_Invalid) {
    return format;
  }
  if (format == AV_PIX_FMT_NONE || sws_isSupportedInput(format) == 0) {
    return AV_PIX_FMT_NONE;
  }
  const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
  if ((descriptor->flags & AV_PIX_FMT_FLAG_RGB) != 0) {
    return AV_PIX_FMT_RGBA;
  }
  // YUV420P10 (depth 10) gives P010; YUV444P (depth 8) gives YUV420P, at the cost of chroma
  // resolution.
  return descriptor->comp[0].depth > 8 ? AV_PIX_FMT_P010 : AV_PIX_FMT_YUV420P;
}

std::shared_ptr<AVFrame> convertedFrame(const AVFrame& source, AVPixelFormat format) {
  const auto sourceFormat = static_cast<AVPixelFormat>(source.format);
  std::shared_ptr<AVFrame> converted(av_frame_alloc(), AVFrameDeleter{});
  if (!converted || av_frame_copy_props(converted.get(), &source) < 0) {
    return {};
  }
  converted->format = format;
  converted->width = source.width;
  converted->height = source.height;
  // Needs format, width and height set beforehand; AV_PIX_FMT_NONE fails here and gives an empty
  // result.
  if (av_frame_get_buffer(converted.get(), 0) < 0) {
    return {};
  }
  SwsContext* context = sws_getContext(source.width, source.height, sourceFormat, source.width, source.height,
                                       format, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (context == nullptr) {
    return {};
  }
  // The picture keeps its matrix and range, which the converted frame's properties still name.
  const int fullRange = isFullRange(source) ? 1 : 0;
  const int* coefficients = sws_getCoefficients(source.colorspace);
  // Contrast and saturation are 16.16 fixed point: 1 << 16 is 1.0, so with brightness 0 the levels
  // are not adjusted.
  sws_setColorspaceDetails(context, coefficients, fullRange, coefficients, fullRange, 0, 1 << 16, 1 << 16);
  const int rows = sws_scale(context, source.data, source.linesize, 0, source.height, converted->data,
                             converted->linesize);
  sws_freeContext(context);
  if (rows != source.height) {
    return {};
  }
  // A YUVJ444P source with unspecified range becomes plain YUV420P, which no longer implies full
  // range, so the range is written out.
  converted->color_range = fullRange != 0 ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
  return converted;
}

}  // namespace VideoWall::Components::VideoProcessing
