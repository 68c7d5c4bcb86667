#include "videowall/services/debug_server_service/dump_timeline_handler.h"

#include "videowall/services/driftwing_service/driftwing_service.h"
#include "videowall/timeline/container.h"
#include "activity_span.h"
#include "timeline_seconds.h"

#include "orvo/dcp/v1/archive.pb.h"
#include "v2/common/video/types.pb.h"

#include <QLoggingCategory>
#include <QTimer>

#include <cstdint>
#include <utility>

namespace desktop::videowall {

namespace {

Q_LOGGING_CATEGORY(lcDumpTimeline, "dump_timeline_handler")

using orvo::desktop::videowall::v1::debug::DumpTimelineRequest;
using orvo::desktop::videowall::v1::debug::DumpTimelineResponse;
using Orvo::Driftwing::ConnectionError;

constexpr int64_t kPositionUpdateIntervalMs = 1000;
constexpr int kActivityBufferBefore = 5;
constexpr int kActivityBufferAfter = 4;

void setError(DumpTimelineResponse& response, ConnectionError error) {
  auto* kind = response.mutable_error();
  switch (error) {
    case ConnectionError::kBadRequest:
      kind->mutable_bad_request();
      break;
    case ConnectionError::kPermissionDenied:
      kind->mutable_permission_denied();
      break;
    case ConnectionError::kVideoEdgeNotFound:
      kind->mutable_video_edge_not_found();
      break;
    case ConnectionError::kVideoEdgeOffline:
      kind->mutable_video_edge_is_offline();
      break;
    case ConnectionError::kUnknown:
    case ConnectionError::kActiveStreamsLimitExceeded:
    default:
      kind->mutable_unknown();
      break;
  }
}

void addItems(google::protobuf::RepeatedPtrField<orvo::desktop::videowall::v1::debug::Timeline::Item>& list,
              Timeline::Container& container, Timeline::Kind kind) {
  for (const auto& [interval, itemKind] : container.getItems(Timeline::Interval(0, Timeline::kTimelineEnd), 1 << kind,
                                                             false)) {
    auto* item = list.Add();
    item->mutable_start()->set_seconds(interval.lower());
    item->mutable_end()->set_seconds(interval.upper());
  }
}

}  // namespace

DumpTimelineHandler::DumpTimelineHandler(DriftwingService* driftwing, QObject* parent)
    : QObject(parent), _driftwing(driftwing) {}

DumpTimelineHandler::~DumpTimelineHandler() {
  qCDebug(lcDumpTimeline) << "dtor";
  releaseStreams();
}

template <typename Value>
auto DumpTimelineHandler::queued(void (DumpTimelineHandler::*method)(const Value&)) {
  return [this, method](Value value) {
    QTimer::singleShot(0, this, [this, method, value = std::move(value)] { (this->*method)(value); });
  };
}

void DumpTimelineHandler::start(const DumpTimelineRequest& request) {
  qCDebug(lcDumpTimeline).noquote() << QString::fromStdString(request.DebugString());
  _request = request;
  if (_driftwing) {
    setupVideoStream();
    setupActivityStream();
  }
  if (!_videoStream || !_activityStream) {
    // Nothing would ever arrive, and the client would wait until its deadline.
    _error = ConnectionError::kBadRequest;
    finish();
    return;
  }
  _videoStream->forceRequest();
}

Orvo::Driftwing::StreamRequestData DumpTimelineHandler::streamRequest() const {
  Orvo::Driftwing::StreamRequestData request;
  request.channelId = _request.channel_id();
  request.videoEdgeId = _request.video_edge_id();
  request.spaceId = _request.space_id();
  request.streamType = _request.main() ? systems::orvo::api::desktop::v2::common::video::ST_MAIN
                                       : systems::orvo::api::desktop::v2::common::video::ST_SUB;
  request.live = false;
  request.archiveFrom = _request.start_time().seconds();
  request.archiveTo = _request.end_time().seconds();
  request.positionUpdateInterval = kPositionUpdateIntervalMs;
  return request;
}

void DumpTimelineHandler::setupVideoStream() {
  Orvo::Driftwing::StreamRequestData request = streamRequest();
  request.video = true;
  _videoStream = _driftwing->createStream(request);
  if (!_videoStream) {
    return;
  }
  _videoStream->setTimelineCallback(queued(&DumpTimelineHandler::onVideoTimeline));
  _videoStream->setConnectionErrorCallback([this](ConnectionError error) {
    QTimer::singleShot(0, this, [this, error] { onVideoConnectionError(error); });
  });
}

void DumpTimelineHandler::setupActivityStream() {
  Orvo::Driftwing::StreamRequestData request = streamRequest();
  request.metadata = Orvo::Driftwing::StreamRequestData::kMetadataActivity;
  _activityStream = _driftwing->createStream(request);
  if (!_activityStream) {
    return;
  }
  _activityStream->setStatusCallback(queued(&DumpTimelineHandler::onActivityStatus));
  _activityStream->setTimelineCallback(queued(&DumpTimelineHandler::onActivityTimeline));
  _activityStream->setActivityCallback(queued(&DumpTimelineHandler::onActivityBatch));
}

void DumpTimelineHandler::onVideoTimeline(const Orvo::Driftwing::Timeline& timeline) {
  qCDebug(lcDumpTimeline) << "av tl" << timeline.seconds.size() << timeline.updateType;
  if (_videoDone || timeline.updateType != orvo::dcp::v1::ArchiveTimeline::REPLACE) {
    return;
  }
  _videoTimeline = timeline;
  _videoDone = true;
  qCDebug(lcDumpTimeline) << "video done";
  if (canFinish()) {
    finish();
  }
}

void DumpTimelineHandler::onActivityTimeline(const Orvo::Driftwing::Timeline& timeline) {
  if (timeline.updateType != orvo::dcp::v1::ArchiveTimeline::REPLACE) {
    return;
  }
  if (timeline.seconds.empty()) {
    _activityDone = true;
    if (canFinish()) {
      finish();
    }
    return;
  }
  // Released by an earlier finish: a late timeline has nothing left to play.
  if (!_activityStream) {
    return;
  }
  qCDebug(lcDumpTimeline) << "play activity range";
  _activityStream->playRange(static_cast<uint64_t>(_request.start_time().seconds()) * 1000,
                             static_cast<uint64_t>(_request.end_time().seconds()) * 1000, 0, false);
}

void DumpTimelineHandler::onActivityStatus(const Orvo::Driftwing::Status& status) {
  if (_activityDone || status.state != orvo::dcp::v1::ArchivePlayerStatus::PS_PAUSED) {
    return;
  }
  qCDebug(lcDumpTimeline) << "activity done";
  _activityDone = true;
  if (canFinish()) {
    finish();
  }
}

void DumpTimelineHandler::onActivityBatch(const Orvo::Driftwing::ActivityBatch& batch) {
  qCDebug(lcDumpTimeline) << "activity batch";
  _activityBatches.push_back(batch);
}

void DumpTimelineHandler::onVideoConnectionError(ConnectionError error) {
  _error = error;
  finish();
}

bool DumpTimelineHandler::canFinish() const {
  return _videoDone && _activityDone;
}

void DumpTimelineHandler::finish() {
  qCDebug(lcDumpTimeline) << "finished";
  releaseStreams();
  Q_EMIT finished();
}

void DumpTimelineHandler::releaseStreams() {
  // No callback of a stream runs once nullifyCallbacks returns, so none can reach this object.
  for (auto* stream : {&_videoStream, &_activityStream}) {
    if (*stream) {
      (*stream)->nullifyCallbacks();
      stream->reset();
    }
  }
}

DumpTimelineResponse DumpTimelineHandler::response() const {
  DumpTimelineResponse response;
  if (_error) {
    setError(response, *_error);
    return response;
  }

  Timeline::Container container;
  container.setStaticBuffers(kActivityBufferBefore, kActivityBufferAfter);

  for (const auto& [first, end] : Orvo::Driftwing::TimelineSeconds::decode(_videoTimeline).recorded) {
    container.add(Timeline::Interval(first, end), Timeline::kPermanentRecord);
  }

  for (const auto& batch : _activityBatches) {
    for (const auto& activity : batch.activities) {
      const Orvo::Driftwing::ActivitySpan span = Orvo::Driftwing::ActivitySpan::of(activity);
      if (!span.empty()) {
        container.add(Timeline::Interval(span.start, span.end), static_cast<int>(activity.type));
      }
    }
  }

  auto* timeline = response.mutable_timeline();
  addItems(*timeline->mutable_video_items(), container, Timeline::kPermanentRecord);
  addItems(*timeline->mutable_motion_items(), container, Timeline::kMotion);
  addItems(*timeline->mutable_offline_items(), container, Timeline::kOffline);
  addItems(*timeline->mutable_animal_items(), container, Timeline::kPet);
  addItems(*timeline->mutable_human_items(), container, Timeline::kHuman);
  addItems(*timeline->mutable_vehicle_items(), container, Timeline::kVehicle);
  return response;
}

}  // namespace desktop::videowall
