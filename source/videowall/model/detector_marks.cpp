#include "videowall/model/detector_marks.h"

#include "v2/common/video/videoedge/detector/detector.pb.h"

namespace desktop::videowall::model {

namespace detector = systems::orvo::api::desktop::v2::common::video::videoedge::detector;

DetectorMarks detectorMarksOf(const google::protobuf::RepeatedField<int>& detectorTypes) {
  DetectorMarks marks;
  for (const int type : detectorTypes) {
    marks.objectDetection |= type == detector::DT_OBJECT;
    marks.ringDetector |= type == detector::DT_RING;
  }
  return marks;
}

}  // namespace desktop::videowall::model
