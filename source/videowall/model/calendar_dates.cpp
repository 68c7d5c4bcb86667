#include "videowall/model/calendar_dates.h"

#include <QTimeZone>

#include <algorithm>

namespace desktop::videowall::model {

using systems::orvo::api::desktop::v2::common::video::videoedge::archive::Calendar;

namespace {

constexpr int64_t kSecondsPerDay = 86'400;

int64_t dayNumber(int64_t seconds) {
  // Rounded down, also before the epoch; no step leaves the 64-bit range, whatever the seconds.
  return seconds / kSecondsPerDay - (seconds % kSecondsPerDay < 0 ? 1 : 0);
}

// The entry's offsets that can move a day, each once, as bits: bit (o + kMaxOffsetDays) for offset o.
unsigned offsetBits(const google::protobuf::RepeatedField<int32_t>& offsets) {
  unsigned bits = 0;
  for (const int32_t offset : offsets) {
    if (offset >= -kMaxOffsetDays && offset <= kMaxOffsetDays) {
      bits |= 1U << (offset + kMaxOffsetDays);
    }
  }
  return bits;
}

}  // namespace

std::vector<int64_t> recordedDayNumbers(const Calendar& calendar) {
  const int64_t startDay = dayNumber(calendar.start_day().seconds());
  const std::string& days = calendar.days();
  const auto& tzMap = calendar.tz_map();
  std::vector<int64_t> dates;
  // The days ascend, so the entries that cover them are walked once alongside; before the first
  // entry no offset is in force.
  unsigned offsets = 0;
  int nextEntry = 0;
  for (size_t i = 0; i < days.size(); ++i) {
    // A day number is within ±2^47, so neither this sum nor an offset's below leaves the 64-bit range.
    const int64_t day = startDay + static_cast<int64_t>(i);
    while (nextEntry < tzMap.size() && dayNumber(tzMap[nextEntry].day().seconds()) <= day) {
      offsets = offsetBits(tzMap[nextEntry].offsets());
      ++nextEntry;
    }
    if (days[i] == 0) {
      continue;
    }
    for (int offset = -kMaxOffsetDays; offset <= kMaxOffsetDays; ++offset) {
      if ((offsets & (1U << (offset + kMaxOffsetDays))) != 0) {
        dates.push_back(day + offset);
      }
    }
  }
  // Each date lies within a few days of its day's place, so this is nearly sorted already.
  std::ranges::sort(dates);
  dates.erase(std::ranges::unique(dates).begin(), dates.end());
  return dates;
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
