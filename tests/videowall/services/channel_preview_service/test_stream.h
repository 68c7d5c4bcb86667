/*
 * Stands in for the streaming client in tests: a client that hands out stream handles, and handles
 * whose frame and thumbnail callbacks the test fires by hand. The code under test asks the client
 * for a stream and sets its callbacks; the test finds the same handle in the client's weak list
 * and delivers to whatever callback is set at that moment. One mutex per stream guards the
 * callback slots and stays held while a callback runs. A canned thumbnail is copied into a stream
 * when it is created, so it must be set on the client before the request.
 */
#pragma once

#include <streaming_interface.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace desktop::videowall::test {

// A stream handle whose callbacks the test calls, as the streaming client would from its threads.
class TestStream : public Orvo::Driftwing::IStream {
public:
  // Takes the same mutex as the deliveries, so it waits for a callback running on another thread.
  // Once it returns, neither callback runs again until a new one is set.
  void nullifyCallbacks() override {
    std::lock_guard lock(mutex);
    frame = nullptr;
    thumbnail = nullptr;
  }
  void setStatusCallback(std::function<void(Orvo::Driftwing::Status)>) override {}
  void setStatisticsCallback(std::function<void(std::string, std::string, int)>) override {}
  void setCodecSupportedChangedCallback(std::function<void(Orvo::Driftwing::CodecSupport)>) override {}
  void setActivityCallback(std::function<void(Orvo::Driftwing::ActivityBatch)>) override {}
  void setTimelineCallback(std::function<void(Orvo::Driftwing::Timeline)>) override {}
  void setVideoFrameCallback(std::function<void(std::shared_ptr<AVFrame>)> callback) override {
    std::lock_guard lock(mutex);
    frame = std::move(callback);
  }
  void setEncodedFrameCallback(std::function<void(Orvo::Driftwing::EncodedFrame)>) override {}
  void setQualityReportCallback(std::function<void(Orvo::Driftwing::QualityReport)>) override {}
  // With an answer waiting, the callback runs inside this call, on the caller's thread and with
  // the mutex held. A callback must therefore not set or clear callbacks on the same stream, as
  // the mutex is not recursive.
  void setThumbnailCallback(std::function<void(Orvo::Driftwing::Thumbnail)> callback) override {
    std::lock_guard lock(mutex);
    thumbnail = std::move(callback);
    if (thumbnail && answer) {
      thumbnail(*answer);
    }
  }
  void setConnectionStatusCallback(std::function<void(bool)>) override {}
  void setFiguresCallback(std::function<void(Orvo::Driftwing::Figures)>) override {}
  void setPirMotionCallback(std::function<void(Orvo::Driftwing::PirMotion)>) override {}
  void setRadarMotionCallback(std::function<void(Orvo::Driftwing::RadarMotion)>) override {}
  void setConnectionErrorCallback(std::function<void(Orvo::Driftwing::ConnectionError)>) override {}
  void requestNextExportArchiveChunk(uint32_t) override {}
  void play(float, bool) override { ++plays; }
  void playRange(uint64_t, uint64_t, float, bool) override {}
  void seek(uint64_t, bool) override {}
  void pause() override {}
  void ptzMove(int, int) override {}
  void ptzZoom(int) override {}
  void ptzFocus(int) override {}
  void ptzStop() override {}
  void muteVideo(bool) override {}
  void muteAudio(bool) override {}
  void muteMicrophone(bool) override {}
  uint32_t syncMarker() const override { return 7; }
  bool isConnected() const override { return true; }
  void update(const Orvo::Driftwing::StreamRequestData&) override {}
  void forceRequest() override {}

  // Under the lock, as the streaming client delivers.
  void deliverFrame(std::shared_ptr<AVFrame> picture) {
    std::lock_guard lock(mutex);
    if (frame) {
      frame(std::move(picture));
    }
  }
  void deliverThumbnail(Orvo::Driftwing::Thumbnail record) {
    std::lock_guard lock(mutex);
    if (thumbnail) {
      thumbnail(std::move(record));
    }
  }
  bool hasFrameCallback() {
    std::lock_guard lock(mutex);
    return static_cast<bool>(frame);
  }

  std::mutex mutex;
  std::function<void(std::shared_ptr<AVFrame>)> frame;
  std::function<void(Orvo::Driftwing::Thumbnail)> thumbnail;
  // Sent at once to the thumbnail callback when one is set, as an edge that answers straight away.
  std::optional<Orvo::Driftwing::Thumbnail> answer;
  // Changed outside the mutex, so play and the reader of this count need to be on one thread or
  // ordered in another way.
  int plays = 0;
};

// Hands out TestStreams and keeps every request.
class TestStreamingClient : public Orvo::Driftwing::IService {
public:
  void connect(const std::shared_ptr<grpc::Channel>&) override {}
  void disconnect() override {}
  std::shared_ptr<Orvo::Driftwing::IStream> createStream(const Orvo::Driftwing::StreamRequestData& request) override {
    auto stream = std::make_shared<TestStream>();
    // Copied before the handle is returned, so the first setThumbnailCallback already finds it.
    stream->answer = answer;
    requests.push_back(request);
    streams.push_back(stream);
    return stream;
  }
  std::shared_ptr<Orvo::Driftwing::IStream> createStream(const Orvo::Driftwing::StreamRequestData& request,
                                                         Orvo::Driftwing::IStream::StreamCallbacks) override {
    return createStream(request);
  }

  std::optional<Orvo::Driftwing::Thumbnail> answer;  // for every new stream
  std::vector<Orvo::Driftwing::StreamRequestData> requests;
  // Weak, so the client keeps no stream alive and an expired entry means that its users let go.
  // Entry i belongs to requests[i].
  std::vector<std::weak_ptr<TestStream>> streams;
};

}  // namespace desktop::videowall::test
