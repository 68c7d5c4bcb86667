/*
 * Keeps the display preferences in plain members and announces changes by signal. Each change is
 * stored before its signal goes out, so a slot that calls the getter already sees the new value.
 */
#include "user_settings_service_impl.h"

namespace desktop::videowall {

UserSettingsServiceImpl::UserSettingsServiceImpl(QObject* parent) : UserSettingsService(parent) {}

void UserSettingsServiceImpl::toggleGlobalSound() {
  // Needs no equality check as the setters do: a flip is a change every time.
  _globalSoundEnabled = !_globalSoundEnabled;
  Q_EMIT globalSoundChanged(_globalSoundEnabled);
}

void UserSettingsServiceImpl::setLocale(const QString& locale) {
  if (locale == _locale) {
    return;
  }
  _locale = locale;
  Q_EMIT localeChanged(_locale);
}

void UserSettingsServiceImpl::setMeasurementSystem(MeasurementSystem measurementSystem) {
  // The initial value counts as set: a first call with Imperial emits nothing, one with Metric
  // does.
  if (measurementSystem == _measurementSystem) {
    return;
  }
  _measurementSystem = measurementSystem;
  Q_EMIT measurementSystemChanged(_measurementSystem);
}

bool UserSettingsServiceImpl::isGlobalSoundEnabled() const {
  return _globalSoundEnabled;
}

QString UserSettingsServiceImpl::locale() const {
  return _locale;
}

UserSettingsService::MeasurementSystem UserSettingsServiceImpl::measurementSystem() const {
  return _measurementSystem;
}

}  // namespace desktop::videowall
