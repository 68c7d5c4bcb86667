#pragma once

#include "v2/common/video/videoedge/archive/calendar.pb.h"

#include <QDateTime>

#include <cstdint>
#include <vector>

namespace desktop::videowall::model {

// Day numbers (whole days since 1970-01-01 UTC) of the calendar dates that have records, ascending
// and without repeats. Each recorded day marks the dates at the offsets of the last time-zone entry
// not after it; a day that no entry covers marks its own date (offset 0).
std::vector<int64_t> recordedDayNumbers(
    const systems::orvo::api::desktop::v2::common::video::videoedge::archive::Calendar& calendar);

// The same dates at midnight UTC.
std::vector<QDateTime> recordedDates(
    const systems::orvo::api::desktop::v2::common::video::videoedge::archive::Calendar& calendar);

}  // namespace desktop::videowall::model
