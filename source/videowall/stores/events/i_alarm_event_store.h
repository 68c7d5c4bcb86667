/*
 * Sets out what an alarm-event window can read and do, apart from how the event is loaded. An
 * event is handed over through init(), after which the window follows the bindable properties for
 * loading state, texts, players and error. The players are the only properties that can be written
 * and that have change signals; the rest are read-only and observed through their bindables. The
 * error has a store of its own, so a window can show it as a separate view.
 */
#pragma once

#include "i_alarm_event_error_store.h"
#include "videowall/services/url_service/alarm_event.h"
#include "videowall/stores/framework/abstract_store.h"
#include "videowall/stores/player/i_player_store.h"

#include <QBindable>
#include <QString>

namespace desktop::videowall {

// One alarm-event window: the camera live beside its archive at the moment of the event, or the
// error that keeps them from being shown.
class IAlarmEventStore : public AbstractStore {
  Q_OBJECT
  Q_PROPERTY(bool isLoading READ isLoading BINDABLE bindableIsLoading)
  Q_PROPERTY(QString eventTime READ eventTime BINDABLE bindableEventTime)
  Q_PROPERTY(QString trigger READ trigger BINDABLE bindableTrigger)
  Q_PROPERTY(QString spaceName READ spaceName BINDABLE bindableSpaceName)
  Q_PROPERTY(QString cameraName READ cameraName BINDABLE bindableCameraName)
  Q_PROPERTY(QString windowId READ windowId BINDABLE bindableWindowId)
  Q_PROPERTY(desktop::videowall::IAlarmEventErrorStore* errorStore READ errorStore BINDABLE bindableErrorStore)
  Q_PROPERTY(desktop::videowall::IPlayerStore* liveStore READ liveStore WRITE setLiveStore NOTIFY liveStoreChanged
                 BINDABLE bindableLiveStore FINAL)
  Q_PROPERTY(desktop::videowall::IPlayerStore* archiveStore READ archiveStore WRITE setArchiveStore NOTIFY
                 archiveStoreChanged BINDABLE bindableArchiveStore FINAL)

public:
  using AbstractStore::AbstractStore;

  // The properties without a NOTIFY signal depend on their bindable accessor for updates, so an
  // override must return a bindable over the same data its getter reads.
  virtual bool isLoading() const = 0;
  virtual QBindable<bool> bindableIsLoading() = 0;
  virtual QString eventTime() const = 0;
  virtual QBindable<QString> bindableEventTime() = 0;
  virtual QString trigger() const = 0;
  virtual QBindable<QString> bindableTrigger() = 0;
  virtual QString spaceName() const = 0;
  virtual QBindable<QString> bindableSpaceName() = 0;
  virtual QString cameraName() const = 0;
  virtual QBindable<QString> bindableCameraName() = 0;
  virtual QString windowId() const = 0;
  virtual QBindable<QString> bindableWindowId() = 0;
  // May be null: AlarmEventStore starts with no error store, and with no live or archive player
  // either.
  virtual IAlarmEventErrorStore* errorStore() const = 0;
  virtual QBindable<IAlarmEventErrorStore*> bindableErrorStore() = 0;
  virtual IPlayerStore* liveStore() const = 0;
  // Also the WRITE accessor of the property, so QML can replace the player. The pointer says
  // nothing about ownership.
  virtual void setLiveStore(IPlayerStore* value) = 0;
  virtual QBindable<IPlayerStore*> bindableLiveStore() = 0;
  virtual IPlayerStore* archiveStore() const = 0;
  virtual void setArchiveStore(IPlayerStore* value) = 0;
  virtual QBindable<IPlayerStore*> bindableArchiveStore() = 0;

  // Takes the event by value, so an implementation can keep its copy without depending on the
  // caller's object.
  virtual void init(desktop::videowall::AlarmEvent event) = 0;
  // Brings the archive back to the moment of the event.
  Q_INVOKABLE virtual void showEvent() = 0;

Q_SIGNALS:
  // The argument types are fully qualified because moc works with type names as written, and they
  // need to match the names used in Q_PROPERTY.
  void liveStoreChanged(desktop::videowall::IPlayerStore* value);
  void archiveStoreChanged(desktop::videowall::IPlayerStore* value);
};

}  // namespace desktop::videowall
