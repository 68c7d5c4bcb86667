#pragma once

#include "videowall/services/service.h"

#include <QString>

namespace desktop::videowall {

// The user's display preferences as the desktop application last sent them. Nothing is stored:
// every start begins with the defaults.
class UserSettingsService : public Service {
  Q_OBJECT

public:
  // The desktop application's measurement_system values; imperial also means a 12-hour clock.
  enum MeasurementSystem {
    Imperial = 0,
    Metric = 1,
  };

  using Service::Service;

  virtual void toggleGlobalSound() = 0;
  virtual void setLocale(const QString& locale) = 0;
  virtual void setMeasurementSystem(MeasurementSystem measurementSystem) = 0;
  // Off at every start.
  virtual bool isGlobalSoundEnabled() const = 0;
  // Empty until the desktop application has set it.
  virtual QString locale() const = 0;
  // Imperial until the desktop application has set it.
  virtual MeasurementSystem measurementSystem() const = 0;

signals:
  void localeChanged(const QString& locale);
  void globalSoundChanged(bool enabled);
  void measurementSystemChanged(UserSettingsService::MeasurementSystem measurementSystem);
};

}  // namespace desktop::videowall
