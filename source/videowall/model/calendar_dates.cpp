#include "videowall/model/calendar_dates.h"

#include <QTimeZone>

#include <set>

namespace desktop::videowall::model {

using systems::orvo::api::desktop::v2::common::video::videoedge::archive::Calendar;

namespace {

constexpr int64_t kSecondsPerDay = 86'400;

int64_t dayNumber(int64_t seconds) {
  // Rounded down, also before the epoch.
  return seconds >= 0 ? seconds / kSecondsPerDay : -((-seconds + kSecondsPerDay - 1) / kSecondsPerDay);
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
  for (size_t i = 0; i < days.size(); ++i) {
    if (days[i] == 0) {
      continue;
    }
    const int64_t day = startDay + static_cast<int64_t>(i);
    const google::protobuf::RepeatedField<int32_t>* offsets = &kNoEntryOffsets;
    for (const auto& entry : tzMap) {
      if (dayNumber(entry.day().seconds()) > day) {
        break;
      }
      offsets = &entry.offsets();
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
    dates.push_back(QDateTime::fromSecsSinceEpoch(day * kSecondsPerDay, QTimeZone::UTC));
  }
  return dates;
}

}  // namespace desktop::videowall::model
