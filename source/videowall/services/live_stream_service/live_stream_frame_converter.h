#pragma once

#include "videowall/services/live_stream_service/detections.h"

#include <QImage>

#include <memory>
#include <optional>
#include <set>
#include <vector>

struct AVFrame;
struct SwsContext;

namespace orvo::video::v1::metadata {
class Figures;
class PirMotion;
class RadarMotion;
}  // namespace orvo::video::v1::metadata

namespace desktop::videowall {

// Turns decoded frames into RGBA images of the same size for the desktop application: colour
// conversion only, from every format libswscale reads, in the range the frame says. One scaler context, reused
// while size, format and range stay the same.
class LiveStreamFrameConverter {
public:
  LiveStreamFrameConverter();
  ~LiveStreamFrameConverter();
  LiveStreamFrameConverter(const LiveStreamFrameConverter&) = delete;
  LiveStreamFrameConverter& operator=(const LiveStreamFrameConverter&) = delete;

  // Writes the frame into `image` (replaced when its size or format differ); false when the frame
  // cannot be converted, and the image is left as it was.
  bool convert(const std::shared_ptr<AVFrame>& frame, QImage& image);

private:
  int _width = -1;
  int _height = -1;
  int _format = -1;
  bool _fullRange = false;
  SwsContext* _context = nullptr;
  // The formats refused so far, each said once.
  std::set<int> _refusedFormats;
};

// The figures of a metadata message for the requested detector; none when the message is of
// another detector.
std::optional<std::vector<detections::Figure>> figuresFor(const orvo::video::v1::metadata::Figures& figures,
                                                          detections::Type requested);
detections::PirMotion pirMotionOf(const orvo::video::v1::metadata::PirMotion& motion);
detections::RadarMotion radarMotionOf(const orvo::video::v1::metadata::RadarMotion& motion);

}  // namespace desktop::videowall
