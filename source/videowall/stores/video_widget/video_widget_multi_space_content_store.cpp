/*
 * Opens one channel in the video-widget window and rebuilds its player as the channel's sources
 * come and go. Both public opens end in open(), which replaces the repository and runs the state
 * handler once by hand; later state signals run the same handler. In kLoaded the handler makes a
 * new player, in another state it drops the present one. The request and the last visibility stay
 * in members, because a player made later has to start from them again.
 */
#include "video_widget_multi_space_content_store.h"

#include "videowall/checks/checks.h"
#include "videowall/repositories/player_data_repository/i_player_sources_repository.h"
#include "videowall/repositories/player_data_repository/player_sources_repository_multi_space.h"
#include "videowall/services/multi_space_videowall_service/multi_space_video_wall_service.h"

#include <QDebug>

#include <exception>
#include <utility>

namespace desktop::videowall {

namespace {

const QUrl kMultiSpaceComponentUrl(QStringLiteral("qrc:/qt/qml/videowall/views/VideoWidgetMultiSpace.qml"));
// A player never starts on the cloud archive through the start source.
constexpr int kCloudArchiveSource = 3;

// Only the primary channel picks the repository; the start source is looked up in its list later,
// by findStartOptions().
std::shared_ptr<IPlayerSourcesRepository> makeMultiSpaceRepository(MultiSpaceVideoWallService* service,
                                                                   const QSourceId& primary) {
  return std::make_shared<PlayerSourcesRepositoryMultiSpace>(service, primary.spaceId, primary.videoEdgeId,
                                                             primary.channelId);
}

}  // namespace

VideoWidgetMultiSpaceContentStore::VideoWidgetMultiSpaceContentStore(MultiSpaceVideoWallService* service,
                                                                     std::shared_ptr<StoreContext> context)
    : VideoWidgetMultiSpaceContentStore(service, std::move(context), &makeMultiSpaceRepository) {}

VideoWidgetMultiSpaceContentStore::VideoWidgetMultiSpaceContentStore(MultiSpaceVideoWallService* service,
                                                                     std::shared_ptr<StoreContext> context,
                                                                     RepositoryFactory repositoryFactory)
    : WindowContentStore(std::move(context)), _service(service), _repositoryFactory(std::move(repositoryFactory)) {
  // The connect and the first read below use the service, so a null one has to stop construction
  // here.
  VIDEOWALL_CHECK(_service, "Multi-space video-wall service is null");
  setComponentUrl(kMultiSpaceComponentUrl);
  setTitleKey(QStringLiteral("video_widget_title"));
  connect(_service, &MultiSpaceVideoWallService::limitExceededValueChanged, this,
          &VideoWidgetMultiSpaceContentStore::setLimitExceededValue);
  // The signal tells only of later changes, so the value that already holds is fetched once.
  setLimitExceededValue(_service->getLimitExceededValue());
}

VideoWidgetMultiSpaceContentStore::~VideoWidgetMultiSpaceContentStore() {
  // The player store keeps a share of the repository until it goes with this store's children.
  if (_repository) {
    // Cuts the connections while this object is still whole; QObject's own destructor would do it
    // only after the members are gone.
    disconnect(_repository.get(), nullptr, this, nullptr);
  }
}

QString VideoWidgetMultiSpaceContentStore::windowId() const {
  return _windowId;
}

PlayerStateClass::PlayerState VideoWidgetMultiSpaceContentStore::getVideoWidgetState() const {
  return _repository ? _repository->getState() : PlayerStateClass::kLoading;
}

IPlayerStore* VideoWidgetMultiSpaceContentStore::playerStore() const {
  return _playerStore.value();
}

// Swaps the pointer only. The former player is neither stopped nor deleted here; that is the work
// of dropPlayerStore().
void VideoWidgetMultiSpaceContentStore::setPlayerStore(IPlayerStore* value) {
  _playerStore.setValue(value);
}

QBindable<IPlayerStore*> VideoWidgetMultiSpaceContentStore::bindablePlayerStore() {
  return &_playerStore;
}

int VideoWidgetMultiSpaceContentStore::limitExceededValue() const {
  return _limitExceededValue.value();
}

QBindable<int> VideoWidgetMultiSpaceContentStore::bindableLimitExceededValue() {
  return &_limitExceededValue;
}

void VideoWidgetMultiSpaceContentStore::setLimitExceededValue(int value) {
  _limitExceededValue.setValue(value);
}

void VideoWidgetMultiSpaceContentStore::openLive(const QSourceId& primary, const QSourceId& start) {
  open(primary, start, std::nullopt);
}

void VideoWidgetMultiSpaceContentStore::openArchive(const QSourceId& primary, const QSourceId& start,
                                                    long long startTimestamp) {
  open(primary, start, startTimestamp);
}

void VideoWidgetMultiSpaceContentStore::open(const QSourceId& primary, const QSourceId& start,
                                             std::optional<long long> archiveTime) {
  // Stored first, because the factory and the handler called at the end read these members.
  _primarySourceId = primary;
  _startSourceId = start;
  _archiveTime = archiveTime;
  if (_repository) {
    // The earlier player may still share the old repository and keep it alive, so letting go of
    // our pointer would not silence its signals.
    disconnect(_repository.get(), nullptr, this, nullptr);
  }
  // The factory may return null. The state then reads kLoading, and the handler below just drops
  // the earlier player.
  _repository = _repositoryFactory(_service, _primarySourceId);
  if (_repository) {
    connect(_repository.get(), &IPlayerSourcesRepository::errorOccurred, this,
            &VideoWidgetMultiSpaceContentStore::errorOccurred);
    connect(_repository.get(), &IPlayerSourcesRepository::stateChanged, this,
            &VideoWidgetMultiSpaceContentStore::onPlayerRepositoryStateChanged);
  }
  // A repository that is loaded already may have no change left to signal, so its present state is
  // taken over at once.
  onPlayerRepositoryStateChanged();
}

void VideoWidgetMultiSpaceContentStore::onPlayerRepositoryStateChanged() {
  // An incomplete start source passes: with an empty channelId hasStartSource() is false and the
  // spaces are not compared.
  const bool sameSpace = !hasStartSource() || _startSourceId.spaceId == _primarySourceId.spaceId;
  VIDEOWALL_CHECK_RETURN(sameSpace, "startSourceId and primarySourceId must belong to the same space");

  const PlayerStateClass::PlayerState state = getVideoWidgetState();
  if (state == PlayerStateClass::kLoaded) {
    // A player of an earlier load or of an earlier open must not go on playing unseen.
    dropPlayerStore();
    // A failed creation leaves the property null, which is how it is noticed below; errorOccurred
    // then goes out in place of videoWidgetStateChanged.
    createPlayerStore();
    if (!playerStore()) {
      Q_EMIT errorOccurred();
      return;
    }
  } else {
    dropPlayerStore();
  }
  Q_EMIT videoWidgetStateChanged(state);
}

// The order matters: the player gets its options, sources and visibility before setPlayerStore()
// publishes it, so QML bound to the property does not meet a half-prepared one. Opening live or
// archive comes last.
void VideoWidgetMultiSpaceContentStore::createPlayerStore() {
  IPlayerStore* store = nullptr;
  try {
    store = context()->createStore<IPlayerStore>(this);
  } catch (const std::exception& e) {
    qWarning() << "Failed to create player store:" << e.what();
    return;
  }
  store->setDisableSourceSave(false);
  store->setInActiveWindow(true);
  store->setDisableSimultaneousPlayback(true);
  store->setMuteAudio(false);
  store->setWindowId(_windowId);
  // Keeps the latest visibility, so that a player rebuilt after a reload takes it over below; the
  // very first one gets "expanded".
  connect(store, &IPlayerStore::visibilityChanged, this, [this](const QString& value) { _lastVisibility = value; });
  store->init(_primarySourceId.spaceId.toStdString(), _primarySourceId.videoEdgeId, _primarySourceId.channelId,
              _repository, findStartOptions());
  store->setVisibility(_lastVisibility);
  setPlayerStore(store);
  // Tests whether a time was given, not its value: a timestamp of 0 still opens the archive.
  if (_archiveTime) {
    store->setDisableArchivePosSave(true);
    store->openArchive(*_archiveTime);
  } else {
    store->openLive();
  }
}

// deleteLater() waits for the event loop, so code further up the stack can finish with the player,
// while the property is cleared within this call.
void VideoWidgetMultiSpaceContentStore::dropPlayerStore() {
  if (IPlayerStore* store = playerStore()) {
    store->deleteLater();
    setPlayerStore(nullptr);
  }
}

// Takes the first listed source with the wanted edge and channel that is not the cloud archive. If
// that channel is listed with kind 3 and then with kind 1, the first entry is passed over and the
// options carry kind 1; with kind 3 alone the result is nullopt, as it is without a start source.
std::optional<IPlayerStore::PlayerStartOptions> VideoWidgetMultiSpaceContentStore::findStartOptions() const {
  if (!hasStartSource() || !_repository) {
    return std::nullopt;
  }
  const QList<PlayerSourceData> sources =
      _repository->listSources(_primarySourceId.spaceId, _primarySourceId.videoEdgeId, _primarySourceId.channelId);
  for (const PlayerSourceData& source : sources) {
    if (source.videoEdgeId == _startSourceId.videoEdgeId && source.channelId == _startSourceId.channelId &&
        source.sourceKind != kCloudArchiveSource) {
      return IPlayerStore::PlayerStartOptions{source.videoEdgeId, source.channelId,
                                              static_cast<std::uint32_t>(source.sourceKind)};
    }
  }
  return std::nullopt;
}

bool VideoWidgetMultiSpaceContentStore::hasStartSource() const {
  return !_startSourceId.spaceId.isEmpty() && !_startSourceId.videoEdgeId.isEmpty() &&
         !_startSourceId.channelId.isEmpty();
}

}  // namespace desktop::videowall
