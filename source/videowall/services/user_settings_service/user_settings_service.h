#pragma once

#include "videowall/services/service.h"

#include <QString>

namespace desktop::videowall {

// The user's settings as the desktop application last sent them.
class UserSettingsService : public Service {
  Q_OBJECT

public:
  // The desktop application's measurement_system values.
  enum MeasurementSystem {
    kImperial = 0,
    kMetric = 1,
  };
  Q_ENUM(MeasurementSystem)

  using Service::Service;

  // Empty until the desktop application has set it.
  virtual QString locale() const = 0;
  // Imperial until the desktop application has set it.
  virtual MeasurementSystem measurementSystem() const = 0;
  virtual void setMeasurementSystem(MeasurementSystem measurementSystem) = 0;
  virtual void setLocale(const QString& locale) = 0;

signals:
  void localeChanged(const QString& locale);
  void measurementSystemChanged(UserSettingsService::MeasurementSystem measurementSystem);
};

}  // namespace desktop::videowall
