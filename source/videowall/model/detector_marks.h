#pragma once

#include <google/protobuf/repeated_field.h>

namespace desktop::videowall::model {

// What a channel's detector types tell the player: object detection (DT_OBJECT) and a ring
// detector (DT_RING); every other number is ignored.
struct DetectorMarks {
  bool objectDetection = false;
  bool ringDetector = false;

  bool operator==(const DetectorMarks&) const = default;
};

DetectorMarks detectorMarksOf(const google::protobuf::RepeatedField<int>& detectorTypes);

}  // namespace desktop::videowall::model
