/*
 * Declares the store behind one alarm-event window, with the event's texts, a live and an archive
 * player, and an error store. Work enters through init(), which takes the event, and showEvent().
 * The sources come from a repository built by a RepositoryFactory, and a single timer belongs to
 * the store for loading again after kRetryDelay. State is kept in bindable properties, so views
 * follow changes through the QBindable accessors. Only the two player properties also raise a
 * change signal.
 */
#pragma once

#include "i_alarm_event_store.h"
#include "videowall/repositories/player_data_repository/player_source_data.h"
#include "videowall/services/server_error/server_error.h"

#include <QMetaObject>
#include <QObjectBindableProperty>
#include <QProperty>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

// Declared at global scope because the type lives there; the same line inside desktop::videowall
// would declare a different class.
class IPlayerSourcesRepository;

namespace Orvo::Driftwing {
class IStream;
}

namespace desktop::videowall {

class CamBarSubscription;
class DriftwingService;
class MultiSpaceVideoWallService;
class StreamCambarService;

class AlarmEventStore : public IAlarmEventStore {
  Q_OBJECT

public:
  // Makes the sources of the event's channel.
  using RepositoryFactory = std::function<std::shared_ptr<IPlayerSourcesRepository>(
      MultiSpaceVideoWallService& service, const AlarmEvent& event)>;

  // How long after a permission or server error the event is loaded again.
  static constexpr std::chrono::milliseconds kRetryDelay{5000};

  // The three services are kept as references, so they must outlive the store.
  AlarmEventStore(AbstractStore* parent, StreamCambarService& cambarService,
                  MultiSpaceVideoWallService& videoWallService, DriftwingService& driftwingService);
  // Takes the factory as an argument, so that a caller decides which repository the event's
  // sources come from.
  AlarmEventStore(AbstractStore* parent, StreamCambarService& cambarService,
                  MultiSpaceVideoWallService& videoWallService, DriftwingService& driftwingService,
                  RepositoryFactory repositoryFactory);
  ~AlarmEventStore() override;

  bool isLoading() const override;
  QBindable<bool> bindableIsLoading() override;
  QString eventTime() const override;
  QBindable<QString> bindableEventTime() override;
  QString trigger() const override;
  QBindable<QString> bindableTrigger() override;
  QString spaceName() const override;
  QBindable<QString> bindableSpaceName() override;
  QString cameraName() const override;
  QBindable<QString> bindableCameraName() override;
  QString windowId() const override;
  QBindable<QString> bindableWindowId() override;
  // Null until an error store is set, since _errorStore starts as nullptr; readers have to allow
  // for that.
  IAlarmEventErrorStore* errorStore() const override;
  QBindable<IAlarmEventErrorStore*> bindableErrorStore() override;
  IPlayerStore* liveStore() const override;
  void setLiveStore(IPlayerStore* value) override;
  QBindable<IPlayerStore*> bindableLiveStore() override;
  IPlayerStore* archiveStore() const override;
  void setArchiveStore(IPlayerStore* value) override;
  QBindable<IPlayerStore*> bindableArchiveStore() override;

  void init(AlarmEvent event) override;
  void showEvent() override;

  // The translation id of a trigger's text; "unknown_error" for a value outside the table.
  static const char* triggerTextId(int trigger);

private:
  void update();
  void onErrorOccurred(Server::Error error);
  void prefetchLive();
  void retry();
  void onLoaded();
  // Takes Alarm::Error, the type IAlarmEventErrorStore::setError accepts, whereas onErrorOccurred
  // receives a Server::Error.
  void setError(Alarm::Error error);

  QList<PlayerSourceData> listSources() const;
  IPlayerStore* createPlayerStore();
  void clearConnections();

  // Storing a different pointer emits liveStoreChanged; storing the same one again emits nothing.
  // The property holds a plain pointer, so replacing it does not delete the previous player.
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(AlarmEventStore, IPlayerStore*, _liveStore, nullptr,
                                       &AlarmEventStore::liveStoreChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(AlarmEventStore, IPlayerStore*, _archiveStore, nullptr,
                                       &AlarmEventStore::archiveStoreChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(AlarmEventStore, bool, _isLoading, false)
  Q_OBJECT_BINDABLE_PROPERTY(AlarmEventStore, QString, _trigger)
  Q_OBJECT_BINDABLE_PROPERTY(AlarmEventStore, QString, _eventTime)
  Q_OBJECT_BINDABLE_PROPERTY(AlarmEventStore, QString, _spaceName)
  Q_OBJECT_BINDABLE_PROPERTY(AlarmEventStore, QString, _cameraName)
  Q_OBJECT_BINDABLE_PROPERTY(AlarmEventStore, QString, _windowId)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(AlarmEventStore, IAlarmEventErrorStore*, _errorStore, nullptr)
  QProperty<AlarmEvent> _event;
  std::shared_ptr<IPlayerSourcesRepository> _repository;
  // Held while the sources load, so that the video edge is being reached meanwhile.
  std::shared_ptr<Orvo::Driftwing::IStream> _prefetchedStream;
  std::shared_ptr<CamBarSubscription> _subscription;
  // Destroying a QMetaObject::Connection does not disconnect it, so dropping these handles without
  // a disconnect would leave their slots attached.
  std::vector<QMetaObject::Connection> _connections;
  StreamCambarService& _cambarService;
  MultiSpaceVideoWallService& _videoWallService;
  DriftwingService& _driftwingService;
  RepositoryFactory _repositoryFactory;
  // A member of the store, so a retry still pending when the store is destroyed goes with it and
  // cannot fire afterwards.
  QTimer _retryTimer;
};

}  // namespace desktop::videowall
