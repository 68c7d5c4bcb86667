/*
 * Drives one alarm-event window, from loading the event's camera to an archive player at the
 * event's time and a live player beside it. init subscribes to the space's camera bar and creates
 * a repository of player sources; signals of both lead to update, which waits until both are
 * loaded and then has the players created. Failures meet in setError, which drops players and data
 * sources and, for some errors, starts a timer that runs init again. An error store stays in place
 * during such a retry and goes once the players are open.
 */
#include "alarm_event_store.h"

#include "i_alarm_event_error_store.h"
#include "videowall/repositories/player_data_repository/i_player_sources_repository.h"
#include "videowall/repositories/player_data_repository/player_sources_repository_multi_space.h"
#include "videowall/services/driftwing_service/driftwing_service.h"
#include "videowall/services/stream_cambar_service/stream_cambar_service.h"

#include <QDateTime>
#include <QDebug>
#include <QUuid>

#include <exception>
#include <utility>

namespace desktop::videowall {

namespace {

constexpr std::int32_t kMainStream = 1;

// The factory used by the shorter constructor; the longer one accepts any other.
std::shared_ptr<IPlayerSourcesRepository> makeMultiSpaceRepository(MultiSpaceVideoWallService& service,
                                                                   const AlarmEvent& event) {
  return std::make_shared<PlayerSourcesRepositoryMultiSpace>(&service, event.spaceId, event.videoEdgeId,
                                                             event.channelId);
}

// The archive is best played from a source that records and can be reached now.
const PlayerSourceData& archiveSource(const QList<PlayerSourceData>& sources) {
  for (const PlayerSourceData& source : sources) {
    if (source.hasArchive && source.isEdgeOnline) {
      return source;
    }
  }
  return sources.front();
}

// Neither player is the window's main concern: both stay quiet and keep nothing for later.
void configure(IPlayerStore& store) {
  store.setDisableSourceSave(false);
  store.setMuteAudio(true);
  store.setInActiveWindow(true);
  store.setDisableSimultaneousPlayback(true);
  store.setIsAccessRequestPossible(false);
  store.setDisableAiReminder(true);
}

}  // namespace

AlarmEventStore::AlarmEventStore(AbstractStore* parent, StreamCambarService& cambarService,
                                 MultiSpaceVideoWallService& videoWallService, DriftwingService& driftwingService)
    : AlarmEventStore(parent, cambarService, videoWallService, driftwingService, &makeMultiSpaceRepository) {}

AlarmEventStore::AlarmEventStore(AbstractStore* parent, StreamCambarService& cambarService,
                                 MultiSpaceVideoWallService& videoWallService, DriftwingService& driftwingService,
                                 RepositoryFactory repositoryFactory)
    : IAlarmEventStore(parent),
      _cambarService(cambarService),
      _videoWallService(videoWallService),
      _driftwingService(driftwingService),
      _repositoryFactory(std::move(repositoryFactory)),
      _retryTimer(this) {
  _windowId.setValue(QUuid::createUuid().toString(QUuid::WithBraces));
  // Reading the locale makes the text follow it.
  _trigger.setBinding([this] {
    context()->locale();
    return qtTrId(triggerTextId(_event.value().trigger));
  });
  // The event time is in milliseconds since the epoch. The binding reads the event, so a new event
  // in init refreshes the text by itself.
  _eventTime.setBinding([this] { return formatDateTime(QDateTime::fromMSecsSinceEpoch(_event.value().eventTime)); });
  // One retry for each failure: a retry that fails again goes through setError, which starts the
  // timer anew.
  _retryTimer.setSingleShot(true);
  _retryTimer.setTimerType(Qt::CoarseTimer);
  _retryTimer.setInterval(kRetryDelay);
  connect(&_retryTimer, &QTimer::timeout, this, &AlarmEventStore::retry);
}

AlarmEventStore::~AlarmEventStore() {
  clearConnections();
}

// Takes an int, so values outside the known triggers are possible and get a text of their own. The
// four kinds of line crossing share one text.
const char* AlarmEventStore::triggerTextId(int trigger) {
  switch (trigger) {
    case AlarmEvent::MotionDetected:
      return "motion_detector_filter";
    case AlarmEvent::HumanDetected:
      return "human_detector_filter";
    case AlarmEvent::PetDetected:
      return "animal_detector_filter";
    case AlarmEvent::CarDetected:
      return "vehicle_detector_filter";
    case AlarmEvent::LineCrossed:
    case AlarmEvent::HumanCrossedLine:
    case AlarmEvent::PetCrossedLine:
    case AlarmEvent::CarCrossedLine:
      return "line_crossing_event_trigger";
    default:
      return "unknown_error";
  }
}

bool AlarmEventStore::isLoading() const {
  return _isLoading.value();
}

QBindable<bool> AlarmEventStore::bindableIsLoading() {
  return &_isLoading;
}

QString AlarmEventStore::eventTime() const {
  return _eventTime.value();
}

QBindable<QString> AlarmEventStore::bindableEventTime() {
  return &_eventTime;
}

QString AlarmEventStore::trigger() const {
  return _trigger.value();
}

QBindable<QString> AlarmEventStore::bindableTrigger() {
  return &_trigger;
}

QString AlarmEventStore::spaceName() const {
  return _spaceName.value();
}

QBindable<QString> AlarmEventStore::bindableSpaceName() {
  return &_spaceName;
}

QString AlarmEventStore::cameraName() const {
  return _cameraName.value();
}

QBindable<QString> AlarmEventStore::bindableCameraName() {
  return &_cameraName;
}

QString AlarmEventStore::windowId() const {
  return _windowId.value();
}

QBindable<QString> AlarmEventStore::bindableWindowId() {
  return &_windowId;
}

IAlarmEventErrorStore* AlarmEventStore::errorStore() const {
  return _errorStore.value();
}

QBindable<IAlarmEventErrorStore*> AlarmEventStore::bindableErrorStore() {
  return &_errorStore;
}

IPlayerStore* AlarmEventStore::liveStore() const {
  return _liveStore.value();
}

void AlarmEventStore::setLiveStore(IPlayerStore* value) {
  _liveStore.setValue(value);
}

QBindable<IPlayerStore*> AlarmEventStore::bindableLiveStore() {
  return &_liveStore;
}

IPlayerStore* AlarmEventStore::archiveStore() const {
  return _archiveStore.value();
}

void AlarmEventStore::setArchiveStore(IPlayerStore* value) {
  _archiveStore.setValue(value);
}

QBindable<IPlayerStore*> AlarmEventStore::bindableArchiveStore() {
  return &_archiveStore;
}

// Serves both the first start and each retry, so it has to cope with whatever an earlier run left
// behind.
void AlarmEventStore::init(AlarmEvent event) {
  if (!(_event.value() == event)) {
    _event.setValue(std::move(event));
  }
  _isLoading.setValue(true);
  // Cuts the old subscription and repository off before they are replaced, so that a late signal
  // of theirs cannot call update for the new run.
  clearConnections();

  const AlarmEvent& current = _event.value();
  _subscription = _cambarService.subscribe(current.spaceId);
  _connections.push_back(connect(_subscription.get(), &CamBarSubscription::updated, this, &AlarmEventStore::update));
  _connections.push_back(
      connect(_subscription.get(), &CamBarSubscription::errorOccurred, this, &AlarmEventStore::onErrorOccurred));

  _repository = _repositoryFactory(_videoWallService, current);
  _connections.push_back(
      connect(_repository.get(), &IPlayerSourcesRepository::errorOccurred, this, &AlarmEventStore::onErrorOccurred));
  _connections.push_back(
      connect(_repository.get(), &IPlayerSourcesRepository::stateChanged, this, &AlarmEventStore::update));

  // Both sources may have their data already, in which case no signal need follow. If this call
  // completes the loading, the players are open and no live stream has to be prefetched.
  update();
  if (_isLoading.value()) {
    prefetchLive();
  }
}

// Takes the archive player back to the moment of the event; does nothing while there is no such
// player.
void AlarmEventStore::showEvent() {
  if (IPlayerStore* archive = archiveStore()) {
    archive->openArchive(_event.value().eventTime);
  }
}

// Runs on every signal of the subscription or the repository, in whatever order they come. Nothing
// happens until both are loaded; the one that finishes last gets past the checks.
void AlarmEventStore::update() {
  // setError gives the repository away, so there may be none.
  if (!_repository) {
    return;
  }
  switch (_repository->getState()) {
    case PlayerStateClass::kLoaded: {
      if (_subscription && _subscription->isLoading()) {
        return;
      }
      const QList<PlayerSourceData> sources = listSources();
      // Everything is loaded and the camera is still not among the sources, so waiting longer
      // would not help.
      if (sources.isEmpty()) {
        setError(Alarm::kChannelNotFound);
        return;
      }
      if (_subscription) {
        _spaceName.setValue(_subscription->getCambar().spaceName);
      }
      _cameraName.setValue(sources.front().channelName);
      // Only the first complete update opens the players; later ones just refresh the two names.
      if (_isLoading.value()) {
        // Has to be lowered before the call, because onLoaded returns at once while loading is
        // set.
        _isLoading.setValue(false);
        onLoaded();
      }
      return;
    }
    case PlayerStateClass::kRemoved:
      setError(Alarm::kChannelNotFound);
      return;
    default:
      return;
  }
}

// Not found stands for the space here; a missing channel is noticed in update instead. Errors
// without a case of their own become kBadRequest, which is retried.
void AlarmEventStore::onErrorOccurred(Server::Error error) {
  switch (error) {
    case Server::kNotFound:
      setError(Alarm::kSpaceNotFound);
      return;
    case Server::kPermissionDenied:
      setError(Alarm::kNoPermission);
      return;
    default:
      setError(Alarm::kBadRequest);
      return;
  }
}

// Asks for the live stream while the sources are still loading. The handle is kept until the live
// player has been opened or an error is set.
void AlarmEventStore::prefetchLive() {
  const AlarmEvent& event = _event.value();
  Orvo::Driftwing::StreamRequestData request;
  // Edge E1 and channel C2 give the id E1_C2-live-video.
  request.id = event.videoEdgeId.toStdString() + "_" + event.channelId.toStdString() + "-live-video";
  request.videoEdgeId = event.videoEdgeId.toStdString();
  request.channelId = event.channelId.toStdString();
  request.spaceId = event.spaceId.toStdString();
  request.streamType = kMainStream;
  request.live = true;
  request.video = true;
  _prefetchedStream = _driftwingService.createStream(request);
}

void AlarmEventStore::retry() {
  // init takes its event by value, so the stored one is copied; it compares equal there and the
  // property is left alone.
  init(AlarmEvent(_event.value()));
}

void AlarmEventStore::onLoaded() {
  // A live store means that the players are already there. setError sets it to null, which is what
  // lets a retry create them again.
  if (_isLoading.value() || liveStore()) {
    return;
  }
  const QList<PlayerSourceData> sources = listSources();
  if (sources.isEmpty()) {
    return;
  }
  const AlarmEvent& event = _event.value();
  // This reference and the next point into the local list, which has to stay alive and unchanged
  // until the end of the method.
  const PlayerSourceData& first = sources.front();
  const PlayerSourceData& recorded = archiveSource(sources);
  const std::string spaceId = event.spaceId.toStdString();

  IPlayerStore* archive = createPlayerStore();
  if (!archive) {
    return;
  }
  configure(*archive);
  // The player is set up for the camera of the first source but starts on the recorded one. If the
  // first source has no archive and the second has one on an online edge, the camera is that of
  // the first and the start options name the second. Both players share one repository.
  archive->init(spaceId, first.videoEdgeId, first.channelId, _repository,
                IPlayerStore::PlayerStartOptions{recorded.videoEdgeId, recorded.channelId,
                                                 static_cast<std::uint32_t>(recorded.sourceKind)});
  archive->setVisibility(QStringLiteral("expanded"));
  // Set before openArchive, so that it already holds when the player goes to the event's time.
  archive->setDisableArchivePosSave(true);
  archive->openArchive(event.eventTime);
  setArchiveStore(archive);

  IPlayerStore* live = createPlayerStore();
  if (!live) {
    return;
  }
  configure(*live);
  // Unlike the archive player, this one starts on the edge and channel named by the event, with
  // the kind of the first source.
  live->init(spaceId, first.videoEdgeId, first.channelId, _repository,
             IPlayerStore::PlayerStartOptions{event.videoEdgeId, event.channelId,
                                              static_cast<std::uint32_t>(first.sourceKind)});
  live->setVisibility(QStringLiteral("expanded"));
  live->openLive();
  setLiveStore(live);

  // Released only after openLive, so the prefetched stream is still held while the player asks for
  // its own.
  _prefetchedStream.reset();
  // Left over from a failed run. It is removed only now, so the error stays in view until there
  // are players to show instead.
  if (IAlarmEventErrorStore* error = errorStore()) {
    error->deleteLater();
    _errorStore.setValue(nullptr);
  }
}

// Brings the window into its error state and undoes what init and onLoaded set up. An error store
// that is already there is reused, so repeated failures change its texts and not the object.
void AlarmEventStore::setError(Alarm::Error error) {
  if (!errorStore()) {
    try {
      _errorStore.setValue(context()->createStore<IAlarmEventErrorStore>(this));
    } catch (const std::exception& e) {
      qCritical() << "Failed to create alarm event error store:" << e.what();
    }
  }
  if (IAlarmEventErrorStore* store = errorStore()) {
    store->setError(error);
  }
  // Subscription and repository live on until the next pass of the event loop, and their signals
  // must not reach update or this method in the meantime.
  clearConnections();
  _prefetchedStream.reset();
  if (IPlayerStore* live = liveStore()) {
    // Deleted later, as the player may be in use further up the call stack; the property is
    // cleared right away so nobody picks the player up again.
    live->deleteLater();
    setLiveStore(nullptr);
  }
  if (IPlayerStore* archive = archiveStore()) {
    archive->deleteLater();
    setArchiveStore(nullptr);
  }
  // The subscription or repository may be the one whose signal led here: it goes on the next pass.
  QTimer::singleShot(0, this, [subscription = std::move(_subscription), repository = std::move(_repository)] {});
  // Only these two are tried again. For the others the connections are cut and the sources given
  // up, so the window keeps its error until init is called.
  if (error == Alarm::kBadRequest || error == Alarm::kNoPermission) {
    _retryTimer.start();
  }
}

// Empty also when there is no repository, as after setError.
QList<PlayerSourceData> AlarmEventStore::listSources() const {
  const AlarmEvent& event = _event.value();
  return _repository ? _repository->listSources(event.spaceId, event.videoEdgeId, event.channelId)
                     : QList<PlayerSourceData>();
}

// Returns null when the store cannot be created, so callers have to check. The new store is
// created under this one as its parent.
IPlayerStore* AlarmEventStore::createPlayerStore() {
  try {
    return context()->createStore<IPlayerStore>(this);
  } catch (const std::exception& e) {
    qCritical() << "Failed to create alarm event player store:" << e.what();
    return nullptr;
  }
}

// The list is emptied too, so that each run of init starts with its own four connections and does
// not add to old ones.
void AlarmEventStore::clearConnections() {
  for (const QMetaObject::Connection& connection : _connections) {
    disconnect(connection);
  }
  _connections.clear();
}

}  // namespace desktop::videowall
