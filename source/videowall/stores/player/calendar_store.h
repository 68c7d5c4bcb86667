#pragma once

#include "videowall/stores/player/i_calendar_store.h"

#include <QTimeZone>

namespace desktop::videowall {

// The calendar popup of a player cell: the month shown follows the store context's locale and clock,
// the recorded days come from the cloud's calendar, and a picked moment is handed back in the
// recording's time zone.
class CalendarStore : public ICalendarStore {
  Q_OBJECT

public:
  explicit CalendarStore(AbstractStore* parent);

  Q_INVOKABLE void nextMonth() override;
  Q_INVOKABLE void previousMonth() override;
  Q_INVOKABLE void jump(QDateTime date) override;
  void init(QDateTime moment) override;
  void updateRecords(QVariantMap calendar) override;

private:
  QTimeZone _recordingTimeZone;
};

}  // namespace desktop::videowall
