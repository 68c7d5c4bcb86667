#pragma once

#include "videowall/stores/framework/abstract_store.h"

#include <QDateTime>
#include <QLocale>
#include <QProperty>
#include <QVariantList>
#include <QVariantMap>

namespace desktop::videowall {

// The date-and-time popup of a player cell, as QML sees it: the month shown, the days with
// recordings and the moment picked. Every moment here carries the recording's wall-clock time in its
// UTC fields.
class ICalendarStore : public AbstractStore {
  Q_OBJECT
  Q_PROPERTY(QDateTime dateTime READ dateTime WRITE setDateTime NOTIFY dateTimeChanged BINDABLE bindableDateTime FINAL)
  Q_PROPERTY(QLocale locale READ locale WRITE setLocale NOTIFY localeChanged BINDABLE bindableLocale FINAL)
  Q_PROPERTY(bool useAmPm READ useAmPm WRITE setUseAmPm NOTIFY useAmPmChanged BINDABLE bindableUseAmPm FINAL)
  Q_PROPERTY(QVariantList daysWithRecords READ daysWithRecords WRITE setDaysWithRecords NOTIFY
                 daysWithRecordsChanged BINDABLE bindableDaysWithRecords FINAL)

public:
  using AbstractStore::AbstractStore;

  Q_INVOKABLE virtual void nextMonth() = 0;
  Q_INVOKABLE virtual void previousMonth() = 0;
  // Emits jumpToDate with the picked moment in the recording's time zone.
  Q_INVOKABLE virtual void jump(QDateTime date) = 0;
  // The moment to show; its time zone is the recording's.
  virtual void init(QDateTime moment) = 0;
  // The recording calendar as the player store reads it from the cloud: "startDay", "days" and
  // "tzEntries".
  virtual void updateRecords(QVariantMap calendar) = 0;

  QDateTime dateTime() const;
  void setDateTime(const QDateTime& value);
  QBindable<QDateTime> bindableDateTime();
  QLocale locale() const;
  void setLocale(const QLocale& value);
  QBindable<QLocale> bindableLocale();
  bool useAmPm() const;
  void setUseAmPm(bool value);
  QBindable<bool> bindableUseAmPm();
  QVariantList daysWithRecords() const;
  void setDaysWithRecords(const QVariantList& value);
  QBindable<QVariantList> bindableDaysWithRecords();

Q_SIGNALS:
  void dateTimeChanged(QDateTime value);
  void localeChanged(QLocale value);
  void useAmPmChanged(bool value);
  void daysWithRecordsChanged(QVariantList value);
  void jumpToDate(QDateTime date);

private:
  Q_OBJECT_BINDABLE_PROPERTY(ICalendarStore, QDateTime, _dateTime, &ICalendarStore::dateTimeChanged)
  Q_OBJECT_BINDABLE_PROPERTY(ICalendarStore, QLocale, _locale, &ICalendarStore::localeChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ICalendarStore, bool, _useAmPm, false, &ICalendarStore::useAmPmChanged)
  Q_OBJECT_BINDABLE_PROPERTY(ICalendarStore, QVariantList, _daysWithRecords, &ICalendarStore::daysWithRecordsChanged)
};

}  // namespace desktop::videowall
