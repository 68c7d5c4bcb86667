#pragma once

#include "alarm.h"
#include "videowall/services/url_service/alarm_event.h"
#include "videowall/stores/framework/abstract_store.h"

#include <QAbstractItemModel>
#include <QString>

#include <cstdint>

namespace desktop::videowall {

// The open alarm-event windows, one row per window: "id", "store" (an IAlarmEventStore, or an
// IAlarmEventErrorStore for an event that cannot be shown) and "error".
class IAlarmEventRootStore : public AbstractStore {
  Q_OBJECT
  Q_PROPERTY(QAbstractItemModel* windows READ windows NOTIFY windowsChanged)

public:
  using AbstractStore::AbstractStore;

  virtual QAbstractItemModel* windows() = 0;
  virtual void openEvent(desktop::videowall::AlarmEvent event) = 0;
  virtual void openInvalidEvent(desktop::videowall::Alarm::Error error) = 0;
  // Closes the window of the row with that id; an unknown id does nothing.
  Q_INVOKABLE virtual void closeEvent(qint64 id) = 0;
  virtual void setCompanyID(QString id) = 0;

Q_SIGNALS:
  void windowsChanged();
};

}  // namespace desktop::videowall
