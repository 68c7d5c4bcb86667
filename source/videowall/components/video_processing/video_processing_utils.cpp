#include "video_processing_utils.h"

#include <QImage>

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavutil/hwcontext.h>
}

Q_LOGGING_CATEGORY(video_processing_utils, "video_processing_utils")

namespace VideoWall::Components::VideoProcessing {

int avFormat(const std::shared_ptr<AVFrame>& frame) {
  if (!frame) {
    return -1;
  }
  if (frame->hw_frames_ctx) {
    if (frame->hw_frames_ctx->data == nullptr) {
      return -1;
    }
    return reinterpret_cast<const AVHWFramesContext*>(frame->hw_frames_ctx->data)->sw_format;
  }
  return frame->format;
}

// Qt's multi-byte samples are in the machine's byte order, as FFmpeg's native-endian aliases are. Qt's
// YUV420P10 is left out: Qt cannot turn it into an image, its way to show a frame without a render
// interface, so such frames are converted (to P010) like those Qt has no format for.
QVideoFrameFormat::PixelFormat avToQVideoFormat(AVPixelFormat format) {
  switch (format) {
    case AV_PIX_FMT_YUV420P:
    case AV_PIX_FMT_YUVJ420P:
      return QVideoFrameFormat::Format_YUV420P;
    case AV_PIX_FMT_YUV422P:
    case AV_PIX_FMT_YUVJ422P:
      return QVideoFrameFormat::Format_YUV422P;
    case AV_PIX_FMT_NV12:
      return QVideoFrameFormat::Format_NV12;
    case AV_PIX_FMT_NV21:
      return QVideoFrameFormat::Format_NV21;
    case AV_PIX_FMT_P010:
      return QVideoFrameFormat::Format_P010;
    case AV_PIX_FMT_P016:
      return QVideoFrameFormat::Format_P016;
    case AV_PIX_FMT_UYVY422:
      return QVideoFrameFormat::Format_UYVY;
    case AV_PIX_FMT_YUYV422:
      return QVideoFrameFormat::Format_YUYV;
    case AV_PIX_FMT_GRAY8:
      return QVideoFrameFormat::Format_Y8;
    case AV_PIX_FMT_GRAY16:
      return QVideoFrameFormat::Format_Y16;
    case AV_PIX_FMT_RGBA:
      return QVideoFrameFormat::Format_RGBA8888;
    case AV_PIX_FMT_RGB0:
      return QVideoFrameFormat::Format_RGBX8888;
    case AV_PIX_FMT_BGRA:
      return QVideoFrameFormat::Format_BGRA8888;
    case AV_PIX_FMT_BGR0:
      return QVideoFrameFormat::Format_BGRX8888;
    case AV_PIX_FMT_ARGB:
      return QVideoFrameFormat::Format_ARGB8888;
    case AV_PIX_FMT_0RGB:
      return QVideoFrameFormat::Format_XRGB8888;
    case AV_PIX_FMT_ABGR:
      return QVideoFrameFormat::Format_ABGR8888;
    case AV_PIX_FMT_0BGR:
      return QVideoFrameFormat::Format_XBGR8888;
    default:
      return QVideoFrameFormat::Format_Invalid;
  }
}

QVideoFrame imageToVideoFrame(const QImage& image) {
  const auto pixelFormat = QVideoFrameFormat::pixelFormatFromImageFormat(image.format());
  if (pixelFormat == QVideoFrameFormat::Format_Invalid) {
    qCWarning(video_processing_utils) << "Unsupported image format:" << image.format();
    return {};
  }

  QVideoFrame frame(QVideoFrameFormat(image.size(), pixelFormat));
  if (!frame.map(QVideoFrame::WriteOnly)) {
    qCWarning(video_processing_utils) << "Failed to map frame";
    return {};
  }
  const qsizetype imageStride = image.bytesPerLine();
  const qsizetype frameStride = frame.bytesPerLine(0);
  if (imageStride == frameStride && image.sizeInBytes() <= frame.mappedBytes(0)) {
    std::memcpy(frame.bits(0), image.constBits(), static_cast<size_t>(image.sizeInBytes()));
  } else {
    // Qt pads the frame's lines differently from the image's for some widths: copy line by line so
    // that the picture keeps its shape.
    const qsizetype rows = std::min<qsizetype>(image.height(), frame.mappedBytes(0) / std::max<qsizetype>(frameStride, 1));
    const auto lineBytes = static_cast<size_t>(std::min(imageStride, frameStride));
    for (qsizetype row = 0; row < rows; ++row) {
      std::memcpy(frame.bits(0) + row * frameStride, image.constScanLine(static_cast<int>(row)), lineBytes);
    }
  }
  frame.unmap();
  return frame;
}

}  // namespace VideoWall::Components::VideoProcessing
