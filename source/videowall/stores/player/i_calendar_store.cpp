/*
 * Gives the popup's values plain accessors and bindable handles over Qt bindable properties, which
 * send the change signals themselves and only when the value differs.
 */
#include "videowall/stores/player/i_calendar_store.h"

namespace desktop::videowall {

QDateTime ICalendarStore::dateTime() const {
  return _dateTime.value();
}

void ICalendarStore::setDateTime(const QDateTime& value) {
  _dateTime.setValue(value);
}

QBindable<QDateTime> ICalendarStore::bindableDateTime() {
  return &_dateTime;
}

QLocale ICalendarStore::locale() const {
  return _locale.value();
}

// Writing directly drops a binding, such as the one CalendarStore sets to follow the store
// context.
void ICalendarStore::setLocale(const QLocale& value) {
  _locale.setValue(value);
}

QBindable<QLocale> ICalendarStore::bindableLocale() {
  return &_locale;
}

bool ICalendarStore::useAmPm() const {
  return _useAmPm.value();
}

void ICalendarStore::setUseAmPm(bool value) {
  _useAmPm.setValue(value);
}

QBindable<bool> ICalendarStore::bindableUseAmPm() {
  return &_useAmPm;
}

QVariantList ICalendarStore::daysWithRecords() const {
  return _daysWithRecords.value();
}

// Compared as a whole list: publishing the same days again emits nothing.
void ICalendarStore::setDaysWithRecords(const QVariantList& value) {
  _daysWithRecords.setValue(value);
}

QBindable<QVariantList> ICalendarStore::bindableDaysWithRecords() {
  return &_daysWithRecords;
}

}  // namespace desktop::videowall
