#pragma once

#include "orvo/desktop/videowall/v1/debug/service.pb.h"

#include <streaming_interface.h>

#include <QObject>

#include <memory>
#include <optional>
#include <vector>

namespace desktop::videowall {

class DriftwingService;

// Collects the archive timeline of one channel over one range for a timeline dump: the recorded
// seconds of a video stream and the activity of an activity stream. Lives and runs on the main
// thread; the streams' callbacks reach it through queued calls only.
class DumpTimelineHandler : public QObject {
  Q_OBJECT

public:
  DumpTimelineHandler(DriftwingService* driftwing, QObject* parent);
  ~DumpTimelineHandler() override;

  // Opens both streams. Without a streaming service or a stream the dump finishes at once with a
  // bad request: nothing could ever arrive.
  void start(const orvo::desktop::videowall::v1::debug::DumpTimelineRequest& request);

  // The reply from what was collected; meaningful after finished().
  orvo::desktop::videowall::v1::debug::DumpTimelineResponse response() const;

Q_SIGNALS:
  // Everything the request needs has arrived, or the video stream failed. May come more than once.
  void finished();

private:
  void setupVideoStream();
  void setupActivityStream();
  Orvo::Driftwing::StreamRequestData streamRequest() const;

  void onVideoTimeline(const Orvo::Driftwing::Timeline& timeline);
  void onActivityTimeline(const Orvo::Driftwing::Timeline& timeline);
  void onActivityStatus(const Orvo::Driftwing::Status& status);
  void onActivityBatch(const Orvo::Driftwing::ActivityBatch& batch);
  void onVideoConnectionError(Orvo::Driftwing::ConnectionError error);

  bool canFinish() const;
  void finish();
  void releaseStreams();

  // Runs `method` with a copy of the value on this object's thread, unless this object is gone by then.
  template <typename Value>
  auto queued(void (DumpTimelineHandler::*method)(const Value&));

  DriftwingService* _driftwing;
  std::shared_ptr<Orvo::Driftwing::IStream> _videoStream;
  std::shared_ptr<Orvo::Driftwing::IStream> _activityStream;
  Orvo::Driftwing::Timeline _videoTimeline;
  std::vector<Orvo::Driftwing::ActivityBatch> _activityBatches;
  orvo::desktop::videowall::v1::debug::DumpTimelineRequest _request;
  bool _activityDone = false;
  bool _videoDone = false;
  std::optional<Orvo::Driftwing::ConnectionError> _error;
};

}  // namespace desktop::videowall
