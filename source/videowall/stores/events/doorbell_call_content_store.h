/*
 * Defines the interface between a doorbell call's windows and the session that runs the call. The
 * base class holds the bindable state (player, accepted flag, duration text) and leaves the
 * operations to a derived class. Requests come in as method calls and go out as signals, for
 * example hangUp() and callEnded(), so a window needs no knowledge of the session.
 */
#pragma once

#include "videowall/stores/framework/abstract_store.h"
#include "videowall/stores/player/i_player_store.h"

#include <QBindable>
#include <QObjectBindableProperty>
#include <QString>

namespace desktop::videowall {

// The content of one doorbell call's windows: the doorbell's live video and the call's state. The
// windows' QML calls its operations; the call session follows its signals.
class DoorbellCallContentStore : public AbstractStore {
  Q_OBJECT
  Q_PROPERTY(desktop::videowall::IPlayerStore* playerStore READ playerStore WRITE setPlayerStore NOTIFY
                 playerStoreChanged BINDABLE bindablePlayerStore FINAL)
  Q_PROPERTY(bool isCallAccepted READ isCallAccepted WRITE setIsCallAccepted NOTIFY isCallAcceptedChanged BINDABLE
                 bindableIsCallAccepted FINAL)
  Q_PROPERTY(QString callDuration READ callDuration WRITE setCallDuration NOTIFY callDurationChanged BINDABLE
                 bindableCallDuration FINAL)
  Q_PROPERTY(QString deviceName READ deviceName CONSTANT)

public:
  using AbstractStore::AbstractStore;

  IPlayerStore* playerStore() const { return _playerStore.value(); }
  // Setting a value drops any binding on the property and emits the change signal only if the
  // value differs. The pointer is not owned here: replacing it does not delete the old player.
  void setPlayerStore(IPlayerStore* value) { _playerStore.setValue(value); }
  QBindable<IPlayerStore*> bindablePlayerStore() { return &_playerStore; }
  bool isCallAccepted() const { return _isCallAccepted.value(); }
  void setIsCallAccepted(bool value) { _isCallAccepted.setValue(value); }
  QBindable<bool> bindableIsCallAccepted() { return &_isCallAccepted; }
  QString callDuration() const { return _callDuration.value(); }
  void setCallDuration(const QString& value) { _callDuration.setValue(value); }
  QBindable<QString> bindableCallDuration() { return &_callDuration; }

  // Detaches the live video from the view that showed it, so that a new window can take it.
  virtual void resetVideoSink() = 0;
  // These four can be called from QML. resetVideoSink() is not invokable, so it is reachable from
  // C++ alone.
  Q_INVOKABLE virtual void acceptCall() = 0;
  Q_INVOKABLE virtual void rejectCall() = 0;
  Q_INVOKABLE virtual void expandCallWindow() = 0;
  Q_INVOKABLE virtual void hangUp() = 0;
  // The property is declared CONSTANT, so QML does not watch it for changes; an override must
  // return the same name for the object's whole life.
  virtual QString deviceName() const = 0;

Q_SIGNALS:
  // The first three signals follow the bindable properties below, which emit them on a change of
  // value. The other four carry no data and have to be emitted by the derived class.
  void playerStoreChanged(desktop::videowall::IPlayerStore* value);
  void isCallAcceptedChanged(bool value);
  void callDurationChanged(QString value);
  void callAccepted();
  void callRejected();
  void windowExpansionRequested();
  void callEnded();

private:
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(DoorbellCallContentStore, IPlayerStore*, _playerStore, nullptr,
                                       &DoorbellCallContentStore::playerStoreChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(DoorbellCallContentStore, bool, _isCallAccepted, false,
                                       &DoorbellCallContentStore::isCallAcceptedChanged)
  Q_OBJECT_BINDABLE_PROPERTY(DoorbellCallContentStore, QString, _callDuration,
                             &DoorbellCallContentStore::callDurationChanged)
};

}  // namespace desktop::videowall
