/*
 * Scales a decoded frame to a fixed width and compresses it to a JPEG held in a Thumbnail.
 * convertFrame() drives the path: updateConfigs() checks the size and fits the cached encoder and
 * scaler to it, scale() makes a full-range YUV420P copy, and encode() turns that copy into bytes.
 * The two cached contexts are the shared state, so scale() and encode() need a successful
 * updateConfigs() for the same frame first. A failure at any step is logged and ends in a
 * Thumbnail without data.
 */
#include "videowall/services/channel_preview_service/preview_converter.h"

#include "videowall/services/channel_preview_service/channel_preview_logging.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace desktop::videowall {

namespace {

using orvo::video::v1::metadata::Thumbnail;

// Frames beyond any real camera's size are refused, so that the target height stays in range.
constexpr int kMaxFrameSide = 16384;

}  // namespace

PreviewConverter::PreviewConverter(int width) : m_width(width) {}

PreviewConverter::~PreviewConverter() {
  sws_freeContext(m_scaler.context);
  avcodec_free_context(&m_encoder.context);
}

Thumbnail PreviewConverter::convertFrame(const AVFrame* frame) {
  if (frame == nullptr) {
    qCWarning(channel_preview_service) << "Cannot convert null frame";
    return {};
  }
  if (!updateConfigs(frame)) {
    return {};
  }
  AVFrame* scaled = scale(frame);
  if (scaled == nullptr) {
    qCWarning(channel_preview_service) << "Failed to scale frame";
    return {};
  }
  Thumbnail thumbnail = encode(scaled);
  // Freed before the result is looked at, so success and failure share one release; the thumbnail
  // already owns its bytes.
  av_frame_free(&scaled);
  if (thumbnail.data().empty()) {
    qCWarning(channel_preview_service) << "Failed to encode JPEG";
    return {};
  }
  return thumbnail;
}

bool PreviewConverter::updateConfigs(const AVFrame* frame) {
  if (frame->width <= 0 || frame->height <= 0 || frame->width > kMaxFrameSide || frame->height > kMaxFrameSide) {
    qCWarning(channel_preview_service) << "Cannot update configs - invalid frame size" << frame->width << "x"
                                       << frame->height;
    return false;
  }
  const int width = m_width;
  // Integer division rounds down: with a width of 320, a 1920x1080 frame gives 320 * 1080 / 1920 =
  // 180. The side limit keeps the product within int for widths up to 131071.
  const int height = (width * frame->height) / frame->width;
  // A very wide, flat frame rounds to nothing: at width 320, 16384x50 gives 16000 / 16384 = 0.
  if (height <= 0) {
    qCWarning(channel_preview_service) << "Cannot update configs - invalid frame size" << frame->width << "x"
                                       << frame->height;
    return false;
  }
  if (!updateEncoder(width, height)) {
    qCWarning(channel_preview_service) << "Cannot update configs - codec initialization failed";
    return false;
  }
  if (!updateScaler(frame, width, height)) {
    qCWarning(channel_preview_service) << "Cannot update configs - scaler initialization failed";
    return false;
  }
  return true;
}

bool PreviewConverter::updateEncoder(int width, int height) {
  if (m_encoder.context != nullptr && m_encoder.width == width && m_encoder.height == height) {
    return true;
  }
  // The old context goes first and the record is reset, so a failure below leaves a null context
  // and the next frame tries again.
  avcodec_free_context(&m_encoder.context);
  m_encoder = {};
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
  if (codec == nullptr) {
    qCWarning(channel_preview_service) << "MJPEG encoder not found";
    return false;
  }
  AVCodecContext* context = avcodec_alloc_context3(codec);
  if (context == nullptr) {
    qCWarning(channel_preview_service) << "Failed to allocate codec context";
    return false;
  }
  context->pix_fmt = AV_PIX_FMT_YUV420P;
  context->width = width;
  context->height = height;
  context->time_base = AVRational{1, 25};
  context->color_range = AVCOL_RANGE_JPEG;
  // One fixed, high quality for every preview, whatever the picture.
  context->qmin = 2;
  context->qmax = 2;
  if (avcodec_open2(context, codec, nullptr) < 0) {
    qCWarning(channel_preview_service) << "Failed to open codec";
    avcodec_free_context(&context);
    return false;
  }
  m_encoder = {width, height, context};
  return true;
}

bool PreviewConverter::updateScaler(const AVFrame* frame, int width, int height) {
  // Format and colour range count as well as size, because the context is set up for both: a
  // stream that switches from limited to full range needs a new one.
  if (m_scaler.context != nullptr && m_scaler.targetWidth == width && m_scaler.targetHeight == height &&
      m_scaler.sourceWidth == frame->width && m_scaler.sourceHeight == frame->height &&
      m_scaler.sourceFormat == frame->format && m_scaler.sourceRange == frame->color_range) {
    return true;
  }
  // sws_freeContext() leaves the pointer as it was, so the reset below is what prevents a second
  // release.
  sws_freeContext(m_scaler.context);
  m_scaler = {};
  SwsContext* context =
      sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), width, height,
                     AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (context == nullptr) {
    qCWarning(channel_preview_service) << "Failed to create scaler context"
                                       << "from" << frame->width << "x" << frame->height << "format" << frame->format
                                       << "to" << width << "x" << height;
    return false;
  }
  // One matrix serves both sides, so only the range changes: full-range input stays full, and
  // anything else, an unspecified range included, is read as limited and stretched. Brightness 0
  // with contrast and saturation at 1 << 16 (1.0 in 16.16 fixed point) leaves the picture's look
  // alone.
  const int* coefficients = sws_getCoefficients(SWS_CS_ITU601);
  sws_setColorspaceDetails(context, coefficients, frame->color_range == AVCOL_RANGE_JPEG ? 1 : 0, coefficients, 1, 0,
                           1 << 16, 1 << 16);
  m_scaler = {width, height, frame->width, frame->height, frame->format, frame->color_range, context};
  return true;
}

AVFrame* PreviewConverter::scale(const AVFrame* frame) {
  if (m_scaler.context == nullptr) {
    qCWarning(channel_preview_service) << "Scaler not initialized";
    return nullptr;
  }
  AVFrame* scaled = av_frame_alloc();
  if (scaled == nullptr) {
    qCWarning(channel_preview_service) << "Failed to allocate frame for scaling";
    return nullptr;
  }
  scaled->format = AV_PIX_FMT_YUV420P;
  scaled->width = m_scaler.targetWidth;
  scaled->height = m_scaler.targetHeight;
  scaled->color_range = AVCOL_RANGE_JPEG;
  // Needs format, width and height set already, as they decide the plane sizes.
  if (av_frame_get_buffer(scaled, 0) < 0) {
    qCWarning(channel_preview_service) << "Failed to allocate frame buffer";
    av_frame_free(&scaled);
    return nullptr;
  }
  const int result = sws_scale(m_scaler.context, frame->data, frame->linesize, 0, frame->height, scaled->data,
                               scaled->linesize);
  if (result <= 0) {
    qCWarning(channel_preview_service) << "sws_scale failed with result:" << result;
    av_frame_free(&scaled);
    return nullptr;
  }
  return scaled;
}

Thumbnail PreviewConverter::encode(const AVFrame* frame) {
  if (m_encoder.context == nullptr) {
    qCWarning(channel_preview_service) << "Encoder not initialized";
    return {};
  }
  AVPacket* packet = av_packet_alloc();
  if (packet == nullptr) {
    qCWarning(channel_preview_service) << "Failed to allocate packet";
    return {};
  }
  Thumbnail thumbnail;
  // One frame in, one packet out: MJPEG codes each picture by itself, so no later frame or flush
  // is awaited.
  if (avcodec_send_frame(m_encoder.context, frame) < 0) {
    qCWarning(channel_preview_service) << "Failed to send frame to encoder";
  } else if (const int error = avcodec_receive_packet(m_encoder.context, packet); error < 0) {
    qCWarning(channel_preview_service) << "Failed to receive packet from encoder, error:" << error;
  } else {
    thumbnail.set_format(Thumbnail::JPEG);
    // Copies the bytes, so the packet can be freed below.
    thumbnail.set_data(packet->data, static_cast<size_t>(packet->size));
  }
  av_packet_free(&packet);
  return thumbnail;
}

}  // namespace desktop::videowall
