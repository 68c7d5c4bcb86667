#pragma once

#include "i_alarm_event_error_store.h"

#include <QObjectBindableProperty>
#include <QProperty>

namespace desktop::videowall {

class AlarmEventErrorStore : public IAlarmEventErrorStore {
  Q_OBJECT

public:
  // Starts without an error: both texts are empty.
  explicit AlarmEventErrorStore(AbstractStore* parent);

  QString errorTitle() const override;
  QBindable<QString> bindableErrorTitle() override;
  QString errorDesc() const override;
  QBindable<QString> bindableErrorDesc() override;
  QString windowId() const override;
  QBindable<QString> bindableWindowId() override;

  void setError(Alarm::Error error) override;

  // The translation ids of an error's title and description; empty for no error.
  static const char* titleId(Alarm::Error error);
  static const char* descriptionId(Alarm::Error error);

private:
  QProperty<Alarm::Error> _error{Alarm::kNoError};
  Q_OBJECT_BINDABLE_PROPERTY(AlarmEventErrorStore, QString, _errorTitle)
  Q_OBJECT_BINDABLE_PROPERTY(AlarmEventErrorStore, QString, _errorDesc)
  Q_OBJECT_BINDABLE_PROPERTY(AlarmEventErrorStore, QString, _windowId)
};

}  // namespace desktop::videowall
