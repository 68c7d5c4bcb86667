#pragma once

#include "videowall/services/user_settings_service/user_settings_service_impl.h"

namespace desktop::videowall::test {

// The real in-memory service, with a count of who follows its settings signals.
class FakeUserSettingsService : public UserSettingsServiceImpl {
  Q_OBJECT

public:
  using UserSettingsServiceImpl::UserSettingsServiceImpl;

  // How many connections follow the two settings signals.
  int followers() const {
    return receivers(SIGNAL(localeChanged(QString))) +
           receivers(SIGNAL(measurementSystemChanged(UserSettingsService::MeasurementSystem)));
  }
};

}  // namespace desktop::videowall::test
