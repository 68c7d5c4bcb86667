#pragma once

#include "v2/common/video/videoedge/archive/calendar.pb.h"

#include <QDateTime>

#include <cstdint>
#include <vector>

namespace desktop::videowall::model {

// No two time zones are more than 26 hours apart, so a day's records fall on dates at most two days
// from it; a farther offset moves nothing. Bounding them keeps the work linear in the calendar's size,
// however many offsets an entry lists.
constexpr int kMaxOffsetDays = 2;

// Day numbers (whole days since 1970-01-01 UTC) of the calendar dates that have records, ascending
// and without repeats. Each recorded day marks the dates at the offsets (within kMaxOffsetDays) of
// the last time-zone entry not after it; a day before the first entry marks none.
std::vector<int64_t> recordedDayNumbers(
    const systems::orvo::api::desktop::v2::common::video::videoedge::archive::Calendar& calendar);

// The same dates at midnight UTC.
std::vector<QDateTime> recordedDates(
    const systems::orvo::api::desktop::v2::common::video::videoedge::archive::Calendar& calendar);

}  // namespace desktop::videowall::model
