/*
 * Runs the calendar popup on wall-clock time held in UTC fields: init() takes the recording's zone
 * off and remembers it, the month steps work on the zoneless value, and jump() puts the zone back
 * before handing the moment out. The cloud's calendar takes another path: updateRecords() turns
 * its loosely typed map into a Calendar message, has the recorded dates worked out from that and
 * publishes them as a list.
 */
#include "videowall/stores/player/calendar_store.h"

#include "videowall/model/calendar_dates.h"
#include "videowall/stores/framework/store_context.h"

#include <QDebug>

#include <cmath>
#include <limits>

namespace desktop::videowall {

namespace {

using systems::orvo::api::desktop::v2::common::video::videoedge::archive::Calendar;

// The cloud decides how long a calendar is: its log lines keep this many characters of each value.
constexpr qsizetype kLoggedCharacters = 200;

QString logged(const QVariant& value) {
  QString text;
  QDebug(&text).nospace() << value;
  if (text.size() > kLoggedCharacters) {
    // arg() sees the full length, since text is replaced only after the right side is built: 5000
    // characters log as the first 200 and "... (5000 characters)".
    text = text.left(kLoggedCharacters) + QStringLiteral("... (%1 characters)").arg(text.size());
  }
  return text;
}

// Whole seconds of a number the player store wrote as a double; what no int64 holds counts as 0.
int64_t wholeSeconds(const QVariant& value) {
  const double seconds = std::floor(value.toDouble());
  // Slightly under 2^63, about 9.22e18, so the cast cannot overflow.
  constexpr double kLimit = 9.2e18;
  return std::isfinite(seconds) && std::abs(seconds) < kLimit ? static_cast<int64_t>(seconds) : 0;
}

// Missing keys read as null variants and give zero seconds, no day bytes and no zone entries.
Calendar calendarOf(const QVariantMap& records) {
  Calendar calendar;
  calendar.mutable_start_day()->set_seconds(wholeSeconds(records.value(QStringLiteral("startDay"))));
  calendar.set_days(records.value(QStringLiteral("days")).toByteArray().toStdString());
  for (const QVariant& item : records.value(QStringLiteral("tzEntries")).toList()) {
    const QVariantMap entry = item.toMap();
    auto* tzEntry = calendar.add_tz_map();
    tzEntry->mutable_day()->set_seconds(wholeSeconds(entry.value(QStringLiteral("day"))));
    for (const QVariant& offset : entry.value(QStringLiteral("offsets")).toList()) {
      tzEntry->add_offsets(offset.toInt());
    }
  }
  return calendar;
}

}  // namespace

CalendarStore::CalendarStore(AbstractStore* parent) : ICalendarStore(parent) {
  if (StoreContext* storeContext = context().get()) {
    bindableLocale().setBinding([storeContext] { return storeContext->locale(); });
    bindableUseAmPm().setBinding([storeContext] { return storeContext->amPm(); });
  }
}

void CalendarStore::init(QDateTime moment) {
  _recordingTimeZone = moment.timeZone();
  // 14:30 at UTC+3 is stored as 14:30 UTC, not as 11:30.
  setDateTime(QDateTime(moment.date(), moment.time(), QTimeZone::UTC));
}

void CalendarStore::nextMonth() {
  // addMonths() falls back to the last day a month has: 31 March becomes 30 April.
  setDateTime(dateTime().addMonths(1));
}

void CalendarStore::previousMonth() {
  setDateTime(dateTime().addMonths(-1));
}

void CalendarStore::jump(QDateTime date) {
  const QDateTime picked = date.toUTC();
  const QTime time = picked.time();
  // Needs init() first, as a default QTimeZone is invalid. A pick of 14:30:45 goes out as 14:30:00
  // in the recording's zone.
  Q_EMIT jumpToDate(QDateTime(picked.date(), QTime(time.hour(), time.minute()), _recordingTimeZone));
}

void CalendarStore::updateRecords(QVariantMap calendar) {
  qDebug().noquote() << "days " << logged(calendar.value(QStringLiteral("days")));
  qDebug() << "startDay " << calendar.value(QStringLiteral("startDay"));
  qDebug().noquote() << "tzEntries " << logged(calendar.value(QStringLiteral("tzEntries")));
  QVariantList days;
  for (const QDateTime& day : model::recordedDates(calendarOf(calendar))) {
    days.append(day);
  }
  qDebug().noquote() << "daysWithRecords" << logged(days);
  setDaysWithRecords(days);
}

}  // namespace desktop::videowall
