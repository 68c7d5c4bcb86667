#include "videowall/model/calendar_dates.h"

#include <QTimeZone>

#include <set>

namespace desktop::videowall::model {

using systems::orvo::api::desktop::v2::common::video::videoedge::archive::Calendar;

namespace {

constexpr int64_t kSecondsPerDay = 86'400;

int64_t dayNumber(int64_t seconds) {
  // Rounded down, also before the epoch; no step leaves the 64-bit range, whatever the seconds.
  return seconds / kSecondsPerDay - (seconds % kSecondsPerDay < 0 ? 1 : 0);
}

}  // namespace

std::vector<int64_t> recordedDayNumbers(const Calendar& calendar) {
  static const google::protobuf::RepeatedField<int32_t> kNoEntryOffsets = [] {
    google::protobuf::RepeatedField<int32_t> offsets;
    offsets.Add(0);
    return offsets;
  }();
  const int64_t startDay = dayNumber(calendar.start_day().seconds());
  const std::string& days = calendar.days();
  const auto& tzMap = calendar.tz_map();
  std::set<int64_t> dates;
  // The days ascend, so the entries that cover them are walked once alongside.
  const google::protobuf::RepeatedField<int32_t>* offsets = &kNoEntryOffsets;
  int nextEntry = 0;
  for (size_t i = 0; i < days.size(); ++i) {
    // A day number is within ±2^47, so neither this sum nor an offset's below leaves the 64-bit range.
    const int64_t day = startDay + static_cast<int64_t>(i);
    while (nextEntry < tzMap.size() && dayNumber(tzMap[nextEntry].day().seconds()) <= day) {
      offsets = &tzMap[nextEntry].offsets();
      ++nextEntry;
    }
    if (days[i] == 0) {
      continue;
    }
    for (const int32_t offset : *offsets) {
      dates.insert(day + offset);
    }
  }
  return {dates.begin(), dates.end()};
}

std::vector<QDateTime> recordedDates(const Calendar& calendar) {
  std::vector<QDateTime> dates;
  for (const int64_t day : recordedDayNumbers(calendar)) {
    // A day whose midnight has no 64-bit second count has no date.
    if (int64_t seconds = 0; !__builtin_mul_overflow(day, kSecondsPerDay, &seconds)) {
      dates.push_back(QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::UTC));
    }
  }
  return dates;
}

}  // namespace desktop::videowall::model
