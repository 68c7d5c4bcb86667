#pragma once

#include "videowall/services/user_settings_service/user_settings_service.h"

namespace desktop::videowall::test {

// User settings that a test sets, with the real service's signals: emitted only on a change.
class FakeUserSettingsService : public UserSettingsService {
  Q_OBJECT

public:
  using UserSettingsService::UserSettingsService;

  QString locale() const override { return _locale; }
  MeasurementSystem measurementSystem() const override { return _measurementSystem; }

  void setLocale(const QString& locale) override {
    if (locale != _locale) {
      _locale = locale;
      Q_EMIT localeChanged(_locale);
    }
  }

  void setMeasurementSystem(MeasurementSystem system) override {
    if (system != _measurementSystem) {
      _measurementSystem = system;
      Q_EMIT measurementSystemChanged(_measurementSystem);
    }
  }

  // How many connections follow the two settings signals.
  int followers() const {
    return receivers(SIGNAL(localeChanged(QString))) +
           receivers(SIGNAL(measurementSystemChanged(UserSettingsService::MeasurementSystem)));
  }

private:
  QString _locale;
  MeasurementSystem _measurementSystem = kImperial;
};

}  // namespace desktop::videowall::test
