#pragma once

#include "videowall/services/driftwing_service/driftwing_service.h"

#include <streaming_interface.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Stand-ins for the streaming service and its stream handles. The service hands out a recording
// stream per request (or none, as after its shutdown); a stream records every call made on it and
// runs its callbacks on a thread of its own, under its lock, as the streaming client does.
namespace desktop::videowall::test {

// One call made on a stream handle.
struct StreamCall {
  enum class Kind { kMuteAudio, kMuteVideo, kMuteMicrophone, kUpdate, kForceRequest, kNullifyCallbacks, kPlayRange };

  Kind kind;
  bool muted = false;                          // the mute calls
  Orvo::Driftwing::StreamRequestData request;  // update
  uint64_t from = 0;                           // playRange: ms since the epoch
  uint64_t to = 0;
  float speed = 0;
  bool loop = false;
};

class RecordingStream : public Orvo::Driftwing::IStream {
public:
  explicit RecordingStream(Orvo::Driftwing::StreamRequestData request) : created(std::move(request)) {}

  // The request the stream was created with.
  const Orvo::Driftwing::StreamRequestData created;

  std::vector<StreamCall> calls() const {
    std::lock_guard lock(_mutex);
    return _calls;
  }
  // The requests of the update calls, in order.
  std::vector<Orvo::Driftwing::StreamRequestData> updates() const {
    std::vector<Orvo::Driftwing::StreamRequestData> result;
    for (const StreamCall& call : calls()) {
      if (call.kind == StreamCall::Kind::kUpdate) {
        result.push_back(call.request);
      }
    }
    return result;
  }
  int count(StreamCall::Kind kind) const {
    int result = 0;
    for (const StreamCall& call : calls()) {
      result += call.kind == kind ? 1 : 0;
    }
    return result;
  }
  void setConnected(bool connected) {
    std::lock_guard lock(_mutex);
    _connected = connected;
  }

  // Each runs the callback on a new thread and returns when it has run; nothing runs when the
  // callback is not (or no longer) installed.
  void fireFrames(std::vector<Orvo::Driftwing::FramePointer> frames) {
    onThread([this, frames = std::move(frames)]() mutable {
      for (auto& frame : frames) {
        if (_frame) {
          _frame(std::move(frame));
        }
      }
    });
  }
  void fireThumbnail(Orvo::Driftwing::Thumbnail thumbnail) { fire(_thumbnail, std::move(thumbnail)); }
  void fireFigures(Orvo::Driftwing::Figures figures) { fire(_figures, std::move(figures)); }
  void firePirMotion(Orvo::Driftwing::PirMotion motion) { fire(_pirMotion, std::move(motion)); }
  void fireRadarMotion(Orvo::Driftwing::RadarMotion motion) { fire(_radarMotion, std::move(motion)); }
  void fireQualityReport(Orvo::Driftwing::QualityReport report) { fire(_qualityReport, report); }
  void fireStatistics(std::string report, std::string remoteDescription, int number) {
    onThread([&] {
      if (_statistics) {
        _statistics(std::move(report), std::move(remoteDescription), number);
      }
    });
  }
  void fireCodecSupport(Orvo::Driftwing::CodecSupport status) { fire(_codecSupport, status); }
  void fireStatus(Orvo::Driftwing::Status status) { fire(_status, status); }
  void fireTimeline(Orvo::Driftwing::Timeline timeline) { fire(_timeline, std::move(timeline)); }
  void fireActivity(Orvo::Driftwing::ActivityBatch batch) { fire(_activity, std::move(batch)); }
  void fireConnectionError(Orvo::Driftwing::ConnectionError error) { fire(_connectionError, error); }
  // Only the callback: isConnected keeps what setConnected gave it.
  void fireConnectionStatus(bool connected) { fire(_connectionStatus, connected); }
  bool hasFrameCallback() const {
    std::lock_guard lock(_mutex);
    return static_cast<bool>(_frame);
  }

  void nullifyCallbacks() override {
    std::lock_guard lock(_mutex);
    _calls.push_back({StreamCall::Kind::kNullifyCallbacks, false, {}});
    _frame = nullptr;
    _thumbnail = nullptr;
    _figures = nullptr;
    _pirMotion = nullptr;
    _radarMotion = nullptr;
    _qualityReport = nullptr;
    _statistics = nullptr;
    _codecSupport = nullptr;
    _connectionStatus = nullptr;
    _status = nullptr;
    _timeline = nullptr;
    _activity = nullptr;
    _connectionError = nullptr;
  }
  void setStatusCallback(std::function<void(Orvo::Driftwing::Status)> callback) override {
    set(_status, std::move(callback));
  }
  void setStatisticsCallback(std::function<void(std::string, std::string, int)> callback) override {
    set(_statistics, std::move(callback));
  }
  void setCodecSupportedChangedCallback(std::function<void(Orvo::Driftwing::CodecSupport)> callback) override {
    set(_codecSupport, std::move(callback));
  }
  void setActivityCallback(std::function<void(Orvo::Driftwing::ActivityBatch)> callback) override {
    set(_activity, std::move(callback));
  }
  void setTimelineCallback(std::function<void(Orvo::Driftwing::Timeline)> callback) override {
    set(_timeline, std::move(callback));
  }
  void setVideoFrameCallback(std::function<void(std::shared_ptr<AVFrame>)> callback) override {
    set(_frame, std::move(callback));
  }
  void setEncodedFrameCallback(std::function<void(Orvo::Driftwing::EncodedFrame)>) override {}
  void setQualityReportCallback(std::function<void(Orvo::Driftwing::QualityReport)> callback) override {
    set(_qualityReport, std::move(callback));
  }
  void setThumbnailCallback(std::function<void(Orvo::Driftwing::Thumbnail)> callback) override {
    set(_thumbnail, std::move(callback));
  }
  void setConnectionStatusCallback(std::function<void(bool)> callback) override {
    set(_connectionStatus, std::move(callback));
  }
  void setFiguresCallback(std::function<void(Orvo::Driftwing::Figures)> callback) override {
    set(_figures, std::move(callback));
  }
  void setPirMotionCallback(std::function<void(Orvo::Driftwing::PirMotion)> callback) override {
    set(_pirMotion, std::move(callback));
  }
  void setRadarMotionCallback(std::function<void(Orvo::Driftwing::RadarMotion)> callback) override {
    set(_radarMotion, std::move(callback));
  }
  void setConnectionErrorCallback(std::function<void(Orvo::Driftwing::ConnectionError)> callback) override {
    set(_connectionError, std::move(callback));
  }
  void requestNextExportArchiveChunk(uint32_t) override {}
  void play(float, bool) override {}
  void playRange(uint64_t from, uint64_t to, float speed, bool loop) override {
    record({StreamCall::Kind::kPlayRange, false, {}, from, to, speed, loop});
  }
  void seek(uint64_t, bool) override {}
  void pause() override {}
  void ptzMove(int, int) override {}
  void ptzZoom(int) override {}
  void ptzFocus(int) override {}
  void ptzStop() override {}
  void muteVideo(bool muted) override { record({StreamCall::Kind::kMuteVideo, muted, {}}); }
  void muteAudio(bool muted) override { record({StreamCall::Kind::kMuteAudio, muted, {}}); }
  void muteMicrophone(bool muted) override { record({StreamCall::Kind::kMuteMicrophone, muted, {}}); }
  uint32_t syncMarker() const override { return 0; }
  bool isConnected() const override {
    std::lock_guard lock(_mutex);
    return _connected;
  }
  void update(const Orvo::Driftwing::StreamRequestData& request) override {
    record({StreamCall::Kind::kUpdate, false, request});
  }
  void forceRequest() override { record({StreamCall::Kind::kForceRequest, false, {}}); }

private:
  template <typename Callback>
  void set(Callback& slot, Callback callback) {
    std::lock_guard lock(_mutex);
    slot = std::move(callback);
  }
  void record(StreamCall call) {
    std::lock_guard lock(_mutex);
    _calls.push_back(std::move(call));
  }
  // The lock is held while the callback runs: a handle released meanwhile waits for it.
  template <typename Work>
  void onThread(Work work) {
    std::thread thread([this, &work] {
      std::lock_guard lock(_mutex);
      work();
    });
    thread.join();
  }
  template <typename Callback, typename Value>
  void fire(const Callback& slot, Value value) {
    onThread([&] {
      if (slot) {
        slot(std::move(value));
      }
    });
  }

  mutable std::mutex _mutex;
  std::vector<StreamCall> _calls;
  bool _connected = false;
  std::function<void(std::shared_ptr<AVFrame>)> _frame;
  std::function<void(Orvo::Driftwing::Thumbnail)> _thumbnail;
  std::function<void(Orvo::Driftwing::Figures)> _figures;
  std::function<void(Orvo::Driftwing::PirMotion)> _pirMotion;
  std::function<void(Orvo::Driftwing::RadarMotion)> _radarMotion;
  std::function<void(Orvo::Driftwing::QualityReport)> _qualityReport;
  std::function<void(std::string, std::string, int)> _statistics;
  std::function<void(Orvo::Driftwing::CodecSupport)> _codecSupport;
  std::function<void(bool)> _connectionStatus;
  std::function<void(Orvo::Driftwing::Status)> _status;
  std::function<void(Orvo::Driftwing::Timeline)> _timeline;
  std::function<void(Orvo::Driftwing::ActivityBatch)> _activity;
  std::function<void(Orvo::Driftwing::ConnectionError)> _connectionError;
};

// Records every request and hands out a RecordingStream for it, or no stream where handsOutStream
// says so (as the real service after its shutdown, or an interceptor).
class RecordingDriftwingService : public DriftwingService {
public:
  using DriftwingService::DriftwingService;

  void addStreamInterceptor(std::shared_ptr<StreamInterceptor>) override {}
  std::shared_ptr<Orvo::Driftwing::IStream> createStream(const Orvo::Driftwing::StreamRequestData& request) override {
    requests.push_back(request);
    std::shared_ptr<RecordingStream> stream;
    if (!handsOutStream || handsOutStream(request)) {
      stream = std::make_shared<RecordingStream>(request);
      stream->setConnected(streamsConnected);
    }
    streams.push_back(stream);
    return stream;
  }
  std::shared_ptr<Orvo::Driftwing::IStream> createStream(const Orvo::Driftwing::StreamRequestData& request,
                                                         Orvo::Driftwing::IStream::StreamCallbacks) override {
    return createStream(request);
  }

  // The stream handed out for the index-th request; null when there was none or its holders have let
  // it go.
  std::shared_ptr<RecordingStream> stream(size_t index) const {
    return index < streams.size() ? streams[index].lock() : nullptr;
  }
  // The same for the newest request whose stream id ends with suffix ("-live-video").
  std::shared_ptr<RecordingStream> newest(const std::string& suffix) const {
    for (size_t index = requests.size(); index-- > 0;) {
      if (requests[index].id.ends_with(suffix)) {
        return stream(index);
      }
    }
    return nullptr;
  }

  // Empty: every request gets a stream.
  std::function<bool(const Orvo::Driftwing::StreamRequestData&)> handsOutStream;
  // Whether new streams report themselves connected from the start.
  bool streamsConnected = false;
  std::vector<Orvo::Driftwing::StreamRequestData> requests;
  // One per request, in order.
  std::vector<std::weak_ptr<RecordingStream>> streams;
};

}  // namespace desktop::videowall::test
