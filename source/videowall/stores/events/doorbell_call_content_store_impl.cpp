/*
 * Runs one doorbell call: it creates a live player when the source repository reports kLoaded and
 * drops it when the repository leaves that state. The player starts muted unless the call is
 * already accepted, and accepting starts a one-second timer that refreshes the duration text.
 * Rejecting and hanging up share the _finished flag, so just one of them is reported, once. The
 * repository's state drives the player while the user's actions drive the signals, and the two can
 * come in either order.
 */
#include "doorbell_call_content_store_impl.h"

#include "videowall/repositories/player_data_repository/i_player_sources_repository.h"

#include <QLoggingCategory>
#include <QMetaEnum>

#include <exception>
#include <utility>

namespace desktop::videowall {

namespace {

Q_LOGGING_CATEGORY(lcDoorbellCallContentStore, "doorbell_call_content_store")

constexpr std::chrono::milliseconds kDurationInterval{1000};
// Passed as the third start option when no kNvrSource entry can be used.
constexpr std::uint32_t kPrimarySource = 1;
constexpr int kNvrSource = 2;

}  // namespace

DoorbellCallContentStoreImpl::DoorbellCallContentStoreImpl(std::shared_ptr<IPlayerSourcesRepository> repository,
                                                           std::string spaceId, QString videoEdgeId,
                                                           QString channelId, QString deviceName,
                                                           std::shared_ptr<StoreContext> context)
    : DoorbellCallContentStoreImpl(std::move(repository), std::move(spaceId), std::move(videoEdgeId),
                                   std::move(channelId), std::move(deviceName), std::move(context),
                                   &std::chrono::steady_clock::now) {}

// The timer is a member that also has this store as parent. It is destroyed with the members,
// before QObject deletes its children, so it is not deleted twice.
DoorbellCallContentStoreImpl::DoorbellCallContentStoreImpl(std::shared_ptr<IPlayerSourcesRepository> repository,
                                                           std::string spaceId, QString videoEdgeId,
                                                           QString channelId, QString deviceName,
                                                           std::shared_ptr<StoreContext> context, Clock clock)
    : DoorbellCallContentStore(std::move(context)),
      _clock(std::move(clock)),
      _durationTimer(this),
      _repository(std::move(repository)),
      _spaceId(std::move(spaceId)),
      _videoEdgeId(std::move(videoEdgeId)),
      _channelId(std::move(channelId)),
      _deviceName(std::move(deviceName)) {
  setIsCallAccepted(false);
  _durationTimer.setInterval(kDurationInterval);
  connect(&_durationTimer, &QTimer::timeout, this, &DoorbellCallContentStoreImpl::updateCallDuration);
  connect(_repository.get(), &IPlayerSourcesRepository::errorOccurred, this,
          &DoorbellCallContentStoreImpl::onPlayerRepositoryError);
  connect(_repository.get(), &IPlayerSourcesRepository::stateChanged, this,
          &DoorbellCallContentStoreImpl::onPlayerRepositoryStateChanged);
  // The repository may have loaded before the connections were made, and that change will not be
  // signalled again, so its present state is handled by hand. This comes last because the handler
  // uses the ids and repository set above. Nobody can be connected to this store yet, so a player
  // created here has to be read through playerStore().
  onPlayerRepositoryStateChanged(_repository->getState());
}

// Without the disconnect, a state change raised while QObject deletes the children would reach a
// slot of an object whose own part is already destroyed.
DoorbellCallContentStoreImpl::~DoorbellCallContentStoreImpl() {
  // The player store keeps a share of the repository until it goes with this store's children.
  disconnect(_repository.get(), nullptr, this, nullptr);
}

void DoorbellCallContentStoreImpl::resetVideoSink() {
  // There is no player until the sources have loaded, nor after they leave the loaded state.
  if (IPlayerStore* store = playerStore()) {
    store->releaseVideoSinkRhiResources();
  }
}

void DoorbellCallContentStoreImpl::acceptCall() {
  qCInfo(lcDoorbellCallContentStore) << "Call accepted";
  setIsCallAccepted(true);
  // The start time must be set before updateCallDuration() reads it. That direct call shows
  // "00:00" at once instead of leaving the text empty until the first tick a second later.
  _callStart = _clock();
  _durationTimer.start();
  updateCallDuration();
  // If the player does not exist yet, the accepted flag set above makes
  // onPlayerRepositoryStateChanged create it with sound.
  if (IPlayerStore* store = playerStore()) {
    store->setMuteAudio(false);
  }
  Q_EMIT callAccepted();
}

void DoorbellCallContentStoreImpl::rejectCall() {
  qCInfo(lcDoorbellCallContentStore) << "Call rejected";
  if (_finished) {
    return;
  }
  // Set before the signal, so a slot that calls rejectCall() or hangUp() in response returns early
  // instead of reporting the end again.
  _finished = true;
  Q_EMIT callRejected();
}

void DoorbellCallContentStoreImpl::expandCallWindow() {
  qCInfo(lcDoorbellCallContentStore) << "Expand window";
  Q_EMIT windowExpansionRequested();
}

void DoorbellCallContentStoreImpl::hangUp() {
  qCInfo(lcDoorbellCallContentStore) << "Hang up";
  // Stopped ahead of the _finished check, so the duration stops advancing even when the call was
  // already reported as finished.
  _durationTimer.stop();
  if (_finished) {
    return;
  }
  _finished = true;
  Q_EMIT callEnded();
}

QString DoorbellCallContentStoreImpl::deviceName() const {
  return _deviceName;
}

// Works from the clock difference rather than by counting ticks, so late or missed ticks do not
// add up. Minutes are not wrapped into hours and fractions are cut off: 3725.9 s gives 62 minutes
// and 3725 % 60 = 5 seconds, shown as "62:05".
void DoorbellCallContentStoreImpl::updateCallDuration() {
  const auto elapsed = _clock() - _callStart;
  const auto minutes = static_cast<long long>(std::chrono::duration_cast<std::chrono::minutes>(elapsed).count());
  const auto seconds =
      static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count() % 60);
  setCallDuration(QString::asprintf("%02lld:%02lld", minutes, seconds));
}

void DoorbellCallContentStoreImpl::onPlayerRepositoryStateChanged(PlayerStateClass::PlayerState state) {
  if (state == PlayerStateClass::kLoaded) {
    // A repeated kLoaded keeps the running player, so the video is not restarted.
    if (playerStore()) {
      qCWarning(lcDoorbellCallContentStore) << "Player store already exists";
      return;
    }
    qCInfo(lcDoorbellCallContentStore) << "Creating player store";
    IPlayerStore* store = nullptr;
    try {
      store = context()->createStore<IPlayerStore>(this);
    } catch (const std::exception& e) {
      qCCritical(lcDoorbellCallContentStore) << "Failed to create player store:" << e.what();
      // The property stays null after a failure, so a later kLoaded tries again.
      return;
    }
    // Publishing comes before init(), so slots of playerStoreChanged see a player that has no
    // source yet.
    setPlayerStore(store);
    store->setDisableSimultaneousPlayback(true);
    store->setDisableSourceSave(true);
    // Muted while the call is unanswered; a call accepted before the sources loaded starts with
    // sound.
    store->setMuteAudio(!isCallAccepted());
    store->setInActiveWindow(true);
    store->init(_spaceId, _videoEdgeId, _channelId, _repository, getPlayerStartOptions());
    store->openLive();
    return;
  }
  if (IPlayerStore* store = playerStore()) {
    qCWarning(lcDoorbellCallContentStore) << "Destroying player store due to new state"
                                          << QMetaEnum::fromType<PlayerStateClass::PlayerState>().valueToKey(
                                                 static_cast<int>(state));
    // Deletion waits for the event loop, so the property is cleared and views let go of the player
    // while it still exists. With the property null, the next kLoaded builds a new one.
    store->deleteLater();
    setPlayerStore(nullptr);
  }
}

// An error is only logged; the player is removed by a state change, not from here.
void DoorbellCallContentStoreImpl::onPlayerRepositoryError(Server::Error error) {
  qCCritical(lcDoorbellCallContentStore) << "Player repository error" << static_cast<int>(error);
}

// Picks the first kNvrSource entry whose edge and channel are both online, otherwise the
// doorbell's own ids. Given a kind 2 entry with its channel offline, followed by a kind 2 entry
// with both online, the second is used. The fallback does not look at online flags, so an empty
// list also gives the doorbell itself.
IPlayerStore::PlayerStartOptions DoorbellCallContentStoreImpl::getPlayerStartOptions() const {
  const QList<PlayerSourceData> sources =
      _repository->listSources(QString::fromStdString(_spaceId), _videoEdgeId, _channelId);
  for (const PlayerSourceData& source : sources) {
    if (source.sourceKind == kNvrSource && source.isEdgeOnline && source.isChannelOnline) {
      qCInfo(lcDoorbellCallContentStore) << "Using NVR source for doorbell call:" << source.videoEdgeId
                                         << source.channelId;
      return {source.videoEdgeId, source.channelId, static_cast<std::uint32_t>(kNvrSource)};
    }
  }
  qCInfo(lcDoorbellCallContentStore) << "Using primary source for doorbell call:" << _videoEdgeId << _channelId;
  return {_videoEdgeId, _channelId, kPrimarySource};
}

}  // namespace desktop::videowall
