/*
 * Replaces the streaming service in archive tests with handles that log what they are asked and
 * deliver data on demand. createStream wraps the request in a handle and keeps a share of it; the
 * test finds it again by key prefix and calls a fire method, which runs the installed callback on
 * a short-lived thread and waits for it. One mutex guards a handle's logs, flags and callback
 * slots and stays held during a callback, so a callback must not call a locking method of the same
 * handle.
 */
#pragma once

#include "videowall/services/driftwing_service/driftwing_service.h"

#include "orvo/video/v1/metadata/metadata.pb.h"

#include <streaming_interface.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace desktop::videowall::test {

// A stream handle that records every command and request, and runs its callbacks on a worker
// thread under its lock, as the streaming client does: a handle whose callbacks are replaced or
// nullified waits for a callback that is running.
class ArchiveTestStream : public Orvo::Driftwing::IStream {
public:
  ArchiveTestStream(Orvo::Driftwing::StreamRequestData request, StreamCallbacks callbacks)
      : created(std::move(request)), _callbacks(std::move(callbacks)) {}

  // Constant after construction, so it can be read from other threads without the lock.
  const Orvo::Driftwing::StreamRequestData created;

  // Returns a copy made under the lock, so the caller can compare it while other threads go on
  // recording.
  std::vector<std::string> commands() const {
    std::lock_guard lock(_mutex);
    return _commands;
  }
  std::vector<Orvo::Driftwing::StreamRequestData> updates() const {
    std::lock_guard lock(_mutex);
    return _updates;
  }
  // Forgets the command names only; updates() keeps its requests.
  void clearCommands() {
    std::lock_guard lock(_mutex);
    _commands.clear();
  }
  void setConnected(bool value) {
    std::lock_guard lock(_mutex);
    _connected = value;
  }
  void setSyncMarker(uint32_t value) {
    std::lock_guard lock(_mutex);
    _syncMarker = value;
  }

  // Takes its callback from the bundle given at construction, while the other fire methods use the
  // slots filled by the setters.
  void fireHello(Orvo::Driftwing::Hello hello) { fire(_callbacks.onHello, hello); }
  void fireStatus(Orvo::Driftwing::Status status) { fire(_status, status); }
  void fireTimeline(Orvo::Driftwing::Timeline timeline) { fire(_timeline, std::move(timeline)); }
  void fireActivity(Orvo::Driftwing::ActivityBatch batch) { fire(_activity, std::move(batch)); }
  void fireFrame(Orvo::Driftwing::FramePointer frame) { fire(_frame, std::move(frame)); }
  void fireFigures(Orvo::Driftwing::Figures figures) { fire(_figures, std::move(figures)); }
  void fireQualityReport(Orvo::Driftwing::QualityReport report) { fire(_quality, report); }
  // Runs the callback only. isConnected() keeps its value until setConnected() is called, so a
  // simulated drop may need both.
  void fireConnection(bool connected) { fire(_connection, connected); }
  // On the caller's thread, for a load test that runs its own worker.
  bool fireFrameHere(Orvo::Driftwing::FramePointer frame) {
    // Saves starting a thread for each frame, yet holds the lock during the callback as fire()
    // does. The result is false when no frame callback is installed, so a load loop can tell that
    // its frame went nowhere.
    std::lock_guard lock(_mutex);
    if (!_frame) {
      return false;
    }
    _frame(std::move(frame));
    return true;
  }

  void nullifyCallbacks() override {
    // Waits for a callback that is still running. Once this returns, none can start until a setter
    // installs a new one.
    std::lock_guard lock(_mutex);
    // Pushed directly, because record() would lock the mutex a second time on this thread.
    _commands.push_back("nullifyCallbacks");
    _callbacks = {};
    _status = nullptr;
    _timeline = nullptr;
    _activity = nullptr;
    _frame = nullptr;
    _figures = nullptr;
    _quality = nullptr;
    _connection = nullptr;
    _thumbnail = nullptr;
  }
  void setStatusCallback(std::function<void(Orvo::Driftwing::Status)> c) override { set(_status, std::move(c)); }
  // The setters with empty bodies drop their callback; no fire method here delivers that kind of
  // data.
  void setStatisticsCallback(std::function<void(std::string, std::string, int)>) override {}
  void setCodecSupportedChangedCallback(std::function<void(Orvo::Driftwing::CodecSupport)>) override {}
  void setActivityCallback(std::function<void(Orvo::Driftwing::ActivityBatch)> c) override {
    set(_activity, std::move(c));
  }
  void setTimelineCallback(std::function<void(Orvo::Driftwing::Timeline)> c) override { set(_timeline, std::move(c)); }
  void setVideoFrameCallback(std::function<void(std::shared_ptr<AVFrame>)> c) override { set(_frame, std::move(c)); }
  void setEncodedFrameCallback(std::function<void(Orvo::Driftwing::EncodedFrame)>) override {}
  void setQualityReportCallback(std::function<void(Orvo::Driftwing::QualityReport)> c) override {
    set(_quality, std::move(c));
  }
  void setThumbnailCallback(std::function<void(Orvo::Driftwing::Thumbnail)> c) override { set(_thumbnail, std::move(c)); }
  void setConnectionStatusCallback(std::function<void(bool)> c) override { set(_connection, std::move(c)); }
  void setFiguresCallback(std::function<void(Orvo::Driftwing::Figures)> c) override { set(_figures, std::move(c)); }
  void setPirMotionCallback(std::function<void(Orvo::Driftwing::PirMotion)>) override {}
  void setRadarMotionCallback(std::function<void(Orvo::Driftwing::RadarMotion)>) override {}
  void setConnectionErrorCallback(std::function<void(Orvo::Driftwing::ConnectionError)>) override {}
  void requestNextExportArchiveChunk(uint32_t) override {}
  void play(float speed, bool iframeOnly) override {
    // Keeps three characters of the number: 1.0 prints as "1.000000" and is logged as "play 1.0",
    // while 16.0 is logged as "play 16.". Expected strings have to follow this cut.
    record("play " + std::to_string(speed).substr(0, 3) + (iframeOnly ? " iframes" : ""));
  }
  // Only the two positions are logged. Speed and flag are dropped, so tests cannot tell calls
  // apart by them; seek drops its flag in the same way.
  void playRange(uint64_t from, uint64_t to, float, bool) override {
    record("playRange " + std::to_string(from) + " " + std::to_string(to));
  }
  void seek(uint64_t position, bool) override { record("seek " + std::to_string(position)); }
  void pause() override { record("pause"); }
  void ptzMove(int, int) override {}
  void ptzZoom(int) override {}
  void ptzFocus(int) override {}
  void ptzStop() override {}
  void muteVideo(bool muted) override { record(muted ? "muteVideo true" : "muteVideo false"); }
  void muteAudio(bool muted) override { record(muted ? "muteAudio true" : "muteAudio false"); }
  void muteMicrophone(bool) override {}
  uint32_t syncMarker() const override {
    std::lock_guard lock(_mutex);
    return _syncMarker;
  }
  bool isConnected() const override {
    std::lock_guard lock(_mutex);
    return _connected;
  }
  void update(const Orvo::Driftwing::StreamRequestData& request) override {
    // One lock covers both lists, so the "update" entries and the stored requests stay in the same
    // order.
    std::lock_guard lock(_mutex);
    _commands.push_back("update");
    _updates.push_back(request);
  }
  void forceRequest() override { record("forceRequest"); }

  bool hasThumbnailCallback() const {
    std::lock_guard lock(_mutex);
    return static_cast<bool>(_thumbnail);
  }
  void fireThumbnail(Orvo::Driftwing::Thumbnail thumbnail) { fire(_thumbnail, std::move(thumbnail)); }
  // The timeline callback the thumbnail store installs on its stream.
  void fireTimelineForThumbnails(Orvo::Driftwing::Timeline timeline) { fire(_timeline, std::move(timeline)); }

private:
  // Waits for the lock, so a callback is not replaced, and its captures are not destroyed, while
  // it is running.
  template <typename Callback>
  void set(Callback& slot, Callback callback) {
    std::lock_guard lock(_mutex);
    slot = std::move(callback);
  }
  void record(std::string command) {
    std::lock_guard lock(_mutex);
    _commands.push_back(std::move(command));
  }
  // The slot comes by reference and is tested only under the lock, so a callback nullified before
  // the worker gets there is not run.
  template <typename Callback, typename Value>
  void fire(const Callback& slot, Value value) {
    // Capturing by reference is sound only because join() keeps this frame alive until the worker
    // has finished.
    std::thread worker([&] {
      std::lock_guard lock(_mutex);
      if (slot) {
        slot(std::move(value));
      }
    });
    // Makes firing synchronous: the callback has ended when this returns. Work it queued to the
    // caller's thread is still pending, and a callback that waits for that thread would block for
    // ever.
    worker.join();
  }

  // Mutable, because the const getters lock it as well.
  mutable std::mutex _mutex;
  StreamCallbacks _callbacks;
  std::vector<std::string> _commands;
  std::vector<Orvo::Driftwing::StreamRequestData> _updates;
  bool _connected = false;
  uint32_t _syncMarker = 0;
  std::function<void(Orvo::Driftwing::Status)> _status;
  std::function<void(Orvo::Driftwing::Timeline)> _timeline;
  std::function<void(Orvo::Driftwing::ActivityBatch)> _activity;
  std::function<void(Orvo::Driftwing::FramePointer)> _frame;
  std::function<void(Orvo::Driftwing::Figures)> _figures;
  std::function<void(Orvo::Driftwing::QualityReport)> _quality;
  std::function<void(bool)> _connection;
  std::function<void(Orvo::Driftwing::Thumbnail)> _thumbnail;
};

// Hands out a recording stream per request and keeps them all, in creation order.
class ArchiveTestDriftwing : public DriftwingService {
public:
  using DriftwingService::DriftwingService;

  void addStreamInterceptor(std::shared_ptr<StreamInterceptor>) override {}
  std::shared_ptr<Orvo::Driftwing::IStream> createStream(const Orvo::Driftwing::StreamRequestData& request) override {
    // Forwards with an empty set of callbacks, so streams from both overloads are kept in the same
    // list.
    return createStream(request, {});
  }
  std::shared_ptr<Orvo::Driftwing::IStream> createStream(const Orvo::Driftwing::StreamRequestData& request,
                                                         Orvo::Driftwing::IStream::StreamCallbacks callbacks) override {
    auto stream = std::make_shared<ArchiveTestStream>(request, std::move(callbacks));
    // Read at creation, so changing connected later affects new streams only.
    stream->setConnected(connected);
    // This share keeps the handle alive after the store under test lets go, so its last commands,
    // such as "nullifyCallbacks", can still be read.
    streams.push_back(stream);
    return stream;
  }
  // The newest stream whose key starts with prefix.
  std::shared_ptr<ArchiveTestStream> stream(const std::string& prefix) const {
    // Goes backwards to prefer the newest: with keys "a-1", "b-1" and "a-2", the prefix "a" gives
    // "a-2". An empty prefix matches the last stream, and no match gives null.
    for (auto it = streams.rbegin(); it != streams.rend(); ++it) {
      if ((*it)->created.id.starts_with(prefix)) {
        return *it;
      }
    }
    return nullptr;
  }

  bool connected = true;
  // Not guarded by a lock, so streams have to be created and looked up on the same thread.
  std::vector<std::shared_ptr<ArchiveTestStream>> streams;
};

}  // namespace desktop::videowall::test
