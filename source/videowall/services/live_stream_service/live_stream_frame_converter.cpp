/*
 * Converts decoded frames to RGBA images and detection messages to the application's own shapes.
 * convert() brings a frame into CPU memory, checks that the scaler can read its format and
 * converts it at its own size into the caller's image; the scaler context is kept between calls
 * and made again when the size, format or colour range changes. The free functions below keep no
 * state: figuresFor() filters by detector and flattens masks into cells, and the last two copy PIR
 * and radar motion.
 */
#include "videowall/services/live_stream_service/live_stream_frame_converter.h"

#include "videowall/model/figure_palette.h"
#include "videowall/utils/video/get_cpu_frame.h"

#include <orvo/video/v1/metadata/metadata.pb.h>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcLiveStreamConverter, "live_stream_service")

namespace desktop::videowall {

LiveStreamFrameConverter::LiveStreamFrameConverter() = default;

// sws_freeContext() accepts null, as when no frame was ever converted.
LiveStreamFrameConverter::~LiveStreamFrameConverter() { sws_freeContext(_context); }

// Every return of false comes before the image is touched, so the caller keeps the previous
// picture.
bool LiveStreamFrameConverter::convert(const std::shared_ptr<AVFrame>& decoded, QImage& image) {
  const std::shared_ptr<AVFrame> frame = orvo::desktop::utils::video::getCPUFrame(decoded);
  if (!frame) {
    qCDebug(lcLiveStreamConverter) << "Failed to get CPU frame";
    return false;
  }
  if (!sws_isSupportedInput(static_cast<AVPixelFormat>(frame->format))) {
    // Every frame of such a stream would say it again.
    if (_refusedFormats.insert(frame->format).second) {
      // The name is null for a number FFmpeg does not know.
      const char* name = av_get_pix_fmt_name(static_cast<AVPixelFormat>(frame->format));
      qCWarning(lcLiveStreamConverter) << "Unsupported pixel format!" << (name ? name : "unknown") << frame->format;
    }
    return false;
  }
  const bool fullRange = frame->color_range == AVCOL_RANGE_JPEG;
  // A null context also leads here, so after a failed sws_getContext() the next frame tries again
  // even with nothing else changed.
  if (frame->width != _width || frame->height != _height || frame->format != _format || fullRange != _fullRange ||
      !_context) {
    _width = frame->width;
    _height = frame->height;
    _format = frame->format;
    _fullRange = fullRange;
    SwsContext* context = sws_getContext(_width, _height, static_cast<AVPixelFormat>(_format), _width, _height,
                                         AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    sws_freeContext(_context);
    _context = context;
    if (!_context) {
      qCDebug(lcLiveStreamConverter) << "Can not create sws context";
      return false;
    }
    if (_fullRange) {
      // Only the "J" formats are full range to the scaler; a frame of another format may say it is too.
      int* inverse = nullptr;
      int* table = nullptr;
      int sourceRange = 0;
      int destinationRange = 0;
      int brightness = 0;
      int contrast = 0;
      int saturation = 0;
      if (sws_getColorspaceDetails(_context, &inverse, &sourceRange, &table, &destinationRange, &brightness,
                                   &contrast, &saturation) >= 0) {
        // Just the source range is changed, to 1 for full; the other values read above are passed
        // back as they were.
        sws_setColorspaceDetails(_context, inverse, 1, table, destinationRange, brightness, contrast, saturation);
      }
    }
  }
  // The buffer is used again while size and format stay the same.
  if (image.width() != frame->width || image.height() != frame->height || image.format() != QImage::Format_RGBA8888) {
    image = QImage(frame->width, frame->height, QImage::Format_RGBA8888);
  }
  // bits() detaches a shared image, so a copy taken of the previous frame keeps its pixels.
  uint8_t* destination[] = {image.bits()};
  const int destinationStride[] = {static_cast<int>(image.bytesPerLine())};
  sws_scale(_context, frame->data, frame->linesize, 0, frame->height, destination, destinationStride);
  return true;
}

namespace {

// The forwarded colour: the drawn one's red, green and blue, as #rrggbb.
QString colorOf(const orvo::video::v1::metadata::Figures& figures, int color) {
  // The mask drops the bits above the lowest 24 and the width of 6 pads with zeros: 0xFF00A0FF
  // gives #00a0ff.
  return QStringLiteral("#%1").arg(model::figureColor(figures.type(), color) & 0xFFFFFFU, 6, 16, QLatin1Char('0'));
}

detections::Figure rectangle(const orvo::video::v1::types::Rect2f& rect, QString color, QString text) {
  return {std::move(color), std::move(text), rect.top_left().x(), rect.top_left().y(), rect.size().x(),
          rect.size().y()};
}

}  // namespace

// No value means that the message is not of the requested kind, while an empty list means that it
// is but has no usable shapes.
std::optional<std::vector<detections::Figure>> figuresFor(const orvo::video::v1::metadata::Figures& figures,
                                                          detections::Type requested) {
  using orvo::video::v1::metadata::Figure;
  using Message = orvo::video::v1::metadata::Figures;
  // Stays None for a message of any other type, which then matches only a request for None.
  detections::Type type = detections::None;
  if (figures.type() == Message::OBJECT_DETECTOR) {
    type = detections::ObjectDetector;
  } else if (figures.type() == Message::MOTION_DETECTOR) {
    type = detections::MotionDetector;
  }
  if (type != requested) {
    return std::nullopt;
  }
  std::vector<detections::Figure> result;
  for (const Figure& item : figures.items()) {
    switch (item.type_union_case()) {
    case Figure::kRect:
      result.push_back(rectangle(item.rect(), colorOf(figures, item.color()), {}));
      break;
    case Figure::kRectWithText:
      result.push_back(rectangle(item.rect_with_text().rect(), colorOf(figures, item.color()),
                                 QString::fromStdString(item.rect_with_text().text())));
      break;
    case Figure::kMask: {
      const auto& mask = item.mask();
      if (mask.width() == 0 || mask.height() == 0) {
        break;
      }
      // Only the bytes present can be non-zero, so the data's own length bounds the work.
      const std::string& data = mask.data();
      // Widened to 64 bits before the multiplication, so that large sizes do not overflow. Bytes
      // past width times height are ignored.
      const uint64_t cells =
          std::min<uint64_t>(data.size(), static_cast<uint64_t>(mask.width()) * static_cast<uint64_t>(mask.height()));
      for (uint64_t i = 0; i < cells; ++i) {
        if (data[i] == 0) {
          continue;
        }
        // Cells run row by row and become fractions of the mask's size: in a 4 by 2 mask, i = 6 is
        // row 1, column 2, giving x 0.5, y 0.5, width 0.25 and height 0.5.
        const uint64_t row = i / mask.width();
        const uint64_t column = i % mask.width();
        result.push_back({{}, {}, static_cast<float>(column) / static_cast<float>(mask.width()),
                          static_cast<float>(row) / static_cast<float>(mask.height()),
                          1.0f / static_cast<float>(mask.width()), 1.0f / static_cast<float>(mask.height())});
      }
      break;
    }
    default:
      break;
    }
  }
  return result;
}

detections::PirMotion pirMotionOf(const orvo::video::v1::metadata::PirMotion& motion) {
  detections::PirMotion result;
  result.detected = motion.detected();
  // rawData stays empty when the message brings none.
  if (motion.has_raw_pir_data()) {
    result.rawData = QByteArray::fromStdString(motion.raw_pir_data().data());
  }
  return result;
}

detections::RadarMotion radarMotionOf(const orvo::video::v1::metadata::RadarMotion& motion) {
  detections::RadarMotion result;
  result.detected = motion.detected();
  if (motion.has_detected_zones()) {
    for (const auto& zone : motion.detected_zones().zones()) {
      result.zones.emplace_back(zone.x(), zone.y());
    }
  }
  return result;
}

}  // namespace desktop::videowall
