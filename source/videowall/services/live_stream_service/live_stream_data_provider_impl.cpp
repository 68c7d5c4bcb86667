/*
 * Sets up a live store for one channel and turns its signals into stored results. start()
 * configures the store, connects the handlers and plays; from then on each handler converts what
 * it receives, replaces the matching member and emits the signal that tells readers to fetch it.
 * stop() ends the store but leaves the last frame, figures and motion in place.
 */
#include "videowall/services/live_stream_service/live_stream_data_provider_impl.h"

#include "videowall/checks/checks.h"
#include "videowall/stores/player/live_store_manager.h"

namespace desktop::videowall {

LiveStreamDataProviderImpl::LiveStreamDataProviderImpl(const QSourceId& id, const QString& mediaDeviceId,
                                                       detections::Type detection, bool pirMotion, bool radarMotion,
                                                       std::unique_ptr<LiveStoreManager> manager, QObject* parent)
    : LiveStreamDataProvider(parent),
      _id(id),
      _mediaDeviceId(mediaDeviceId),
      _detection(detection),
      _pirMotionWanted(pirMotion),
      _radarMotionWanted(radarMotion),
      _manager(std::move(manager)) {
  VIDEOWALL_CHECK(!_id.spaceId.isEmpty() && !_id.videoEdgeId.isEmpty() && !_id.channelId.isEmpty(),
                  "Invalid source ID for live stream data provider");
  // The member is tested, as the parameter was emptied by the move above.
  VIDEOWALL_CHECK(_manager, "Invalid live store manager");
}

// The live store is the manager's child and goes with it.
LiveStreamDataProviderImpl::~LiveStreamDataProviderImpl() = default;

const QImage& LiveStreamDataProviderImpl::currentFrame() const {
  return _frame;
}

const std::vector<detections::Figure>& LiveStreamDataProviderImpl::figures() const {
  return _figures;
}

const detections::PirMotion& LiveStreamDataProviderImpl::pirMotion() const {
  return _pirMotion;
}

const detections::RadarMotion& LiveStreamDataProviderImpl::radarMotion() const {
  return _radarMotion;
}

void LiveStreamDataProviderImpl::start() {
  LiveStore* store = _manager->context()->createStore<LiveStore>(_manager.get());
  // A QPointer, which turns null by itself once the store is deleted.
  _liveStore = store;
  // Either detector switches object detection and figures on; which one's figures are kept is
  // decided in handleFigures().
  const bool withDetection = _detection != detections::None;
  store->setMuteAudio(true);
  store->setMuteVideo(false);
  store->setQuality(QStringLiteral("AQ"));
  store->setHasAudio(false);
  store->setHasObjectDetection(withDetection);
  store->setMutePirMotion(!_pirMotionWanted);
  store->setMuteRadarMotion(!_radarMotionWanted);
  store->setHasStatistics(false);
  store->setHasAccessToSound(false);
  store->setMuteFigures(!withDetection);
  if (withDetection) {
    connect(store, &LiveStore::figuresData, this, &LiveStreamDataProviderImpl::handleFigures);
  }
  if (_pirMotionWanted) {
    connect(store, &LiveStore::pirMotionData, this, &LiveStreamDataProviderImpl::handlePirMotion);
  }
  if (_radarMotionWanted) {
    connect(store, &LiveStore::radarMotionData, this, &LiveStreamDataProviderImpl::handleRadarMotion);
  }
  connect(store, &LiveStore::videoFrame, this, &LiveStreamDataProviderImpl::handleFrame);
  // Play comes after all the connections, so that nothing the store sends early is missed.
  store->play(_id.spaceId, _id.videoEdgeId, _id.channelId, _mediaDeviceId);
}

void LiveStreamDataProviderImpl::stop() {
  if (_liveStore) {
    _liveStore->stop();
    // Deferred to the event loop, since stop() can be reached from a slot run by one of the
    // store's own signals.
    _liveStore->deleteLater();
  }
}

void LiveStreamDataProviderImpl::handleFrame(Orvo::Driftwing::FramePointer frame, std::optional<bool>) {
  // A frame that cannot be converted leaves the previous image in place, and no signal is sent.
  if (_converter.convert(frame, _frame)) {
    Q_EMIT frameUpdated();
  }
}

void LiveStreamDataProviderImpl::handleFigures(orvo::video::v1::metadata::Figures protoFigures) {
  // No value means figures of another detector, which must not wipe the current ones; an empty
  // list does replace them and so clears the shapes.
  if (auto figures = figuresFor(protoFigures, _detection)) {
    _figures = std::move(*figures);
    Q_EMIT figuresUpdated();
  }
}

void LiveStreamDataProviderImpl::handlePirMotion(orvo::video::v1::metadata::PirMotion protoPirMotion) {
  _pirMotion = pirMotionOf(protoPirMotion);
  Q_EMIT pirMotionUpdated();
}

void LiveStreamDataProviderImpl::handleRadarMotion(orvo::video::v1::metadata::RadarMotion protoRadarMotion) {
  _radarMotion = radarMotionOf(protoRadarMotion);
  Q_EMIT radarMotionUpdated();
}

}  // namespace desktop::videowall
