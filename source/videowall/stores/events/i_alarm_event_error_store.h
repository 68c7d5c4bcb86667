/*
 * Describes the error part of an alarm-event window as a title, a description and a window id that
 * views can read and bind to.
 */
#pragma once

#include "alarm.h"
#include "videowall/stores/framework/abstract_store.h"

#include <QBindable>
#include <QString>

namespace desktop::videowall {

// The error an alarm-event window shows in place of its event.
class IAlarmEventErrorStore : public AbstractStore {
  Q_OBJECT
  Q_PROPERTY(QString errorTitle READ errorTitle BINDABLE bindableErrorTitle)
  Q_PROPERTY(QString errorDesc READ errorDesc BINDABLE bindableErrorDesc)
  Q_PROPERTY(QString windowId READ windowId BINDABLE bindableWindowId)

public:
  using AbstractStore::AbstractStore;

  virtual QString errorTitle() const = 0;
  virtual QBindable<QString> bindableErrorTitle() = 0;
  virtual QString errorDesc() const = 0;
  virtual QBindable<QString> bindableErrorDesc() = 0;
  virtual QString windowId() const = 0;
  virtual QBindable<QString> bindableWindowId() = 0;

  // The one way in for changes: the properties have no WRITE accessor, so title and description
  // cannot be assigned as properties from QML.
  virtual void setError(desktop::videowall::Alarm::Error error) = 0;
};

}  // namespace desktop::videowall
