#pragma once

#include <QByteArray>
#include <QPoint>
#include <QString>

#include <vector>

namespace desktop::videowall::detections {

// The detection overlay asked for; the numbers are those of the desktop link's DetectionType.
enum Type : int {
  None = 0,
  ObjectDetector = 1,
  MotionDetector = 2,
};

// One detection shape for the desktop application, in the metadata's coordinates.
struct Figure {
  QString color;  // #rrggbb; empty for mask cells
  QString text;
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  bool operator==(const Figure&) const = default;
};

struct PirMotion {
  bool detected = false;
  QByteArray rawData;
};

struct RadarMotion {
  bool detected = false;
  std::vector<QPoint> zones;
};

}  // namespace desktop::videowall::detections
