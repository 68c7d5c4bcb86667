/*
 * Checks that detectorMarksOf reduces a list of detector type numbers to two flags, object and
 * ring, whatever the order, repeats or other types in the list.
 */
#include "videowall/model/detector_marks.h"

#include "v2/common/video/videoedge/detector/detector.pb.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace desktop::videowall::model {
namespace {

namespace detector = systems::orvo::api::desktop::v2::common::video::videoedge::detector;

TEST(DetectorMarks, ObjectAndRing) {
  struct Row {
    const char* name;
    std::initializer_list<int> types;
    DetectorMarks expected;
  };
  // Expected values give object first, then ring. Undeclared numbers such as 6 are skipped and do
  // not hide a DT_RING that follows.
  const std::vector<Row> rows{
      {"object and ring", {detector::DT_OBJECT, detector::DT_RING}, {true, true}},
      {"motion and PIR only", {detector::DT_MOTION, detector::DT_PIR}, {false, false}},
      {"object among others, repeated", {detector::DT_FAKE, detector::DT_OBJECT, detector::DT_OBJECT}, {true, false}},
      {"ring last", {detector::DT_UNKNOWN, 6, detector::DT_RING}, {false, true}},
      {"undeclared numbers", {6, 42, -1}, {false, false}},
      {"empty", {}, {false, false}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Protobuf exposes repeated enum fields as RepeatedField<int>, so numbers outside the enum can
    // occur.
    google::protobuf::RepeatedField<int> types;
    for (const int type : row.types) types.Add(type);
    EXPECT_EQ(detectorMarksOf(types), row.expected);
  }
}

}  // namespace
}  // namespace desktop::videowall::model
