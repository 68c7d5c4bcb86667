#pragma once

#include "videowall/services/user_settings_service/user_settings_service.h"

namespace desktop::videowall::test {

// User settings that the test changes as the desktop application would.
class FakeUserSettingsService : public UserSettingsService {
  Q_OBJECT

public:
  using UserSettingsService::UserSettingsService;

  QString locale() const override { return _locale; }
  MeasurementSystem measurementSystem() const override { return kMetric; }

  void setLocale(const QString& locale) {
    _locale = locale;
    Q_EMIT localeChanged(locale);
  }

private:
  QString _locale;
};

}  // namespace desktop::videowall::test
