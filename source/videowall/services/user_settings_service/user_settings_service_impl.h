/*
 * Declares the in-memory form of the user settings, whose members hold the defaults until a call
 * changes them.
 */
#pragma once

#include "user_settings_service.h"

namespace desktop::videowall {

// Holds the three preferences in memory and signals each real change.
class UserSettingsServiceImpl : public UserSettingsService {
  Q_OBJECT

public:
  explicit UserSettingsServiceImpl(QObject* parent);

  // Flips the current state; a caller that wants a particular one has to compare
  // isGlobalSoundEnabled() first.
  void toggleGlobalSound() override;
  void setLocale(const QString& locale) override;
  void setMeasurementSystem(MeasurementSystem measurementSystem) override;
  bool isGlobalSoundEnabled() const override;
  QString locale() const override;
  MeasurementSystem measurementSystem() const override;

private:
  // Setting an empty text returns this to its initial state and signals that as a change.
  QString _locale;
  MeasurementSystem _measurementSystem = Imperial;
  bool _globalSoundEnabled = false;
};

}  // namespace desktop::videowall
