#pragma once

#include <google/protobuf/duration.pb.h>

#include <chrono>

namespace desktop::videowall::model {

// Whole milliseconds of a cloud duration (seconds times 1000 plus nanoseconds divided by 1000000),
// rounded toward zero; a duration beyond the range of milliseconds saturates.
std::chrono::milliseconds millisecondsOf(const google::protobuf::Duration& duration);

}  // namespace desktop::videowall::model
