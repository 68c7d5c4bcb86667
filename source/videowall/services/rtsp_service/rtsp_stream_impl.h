#pragma once

#include "rtsp_stream.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace spdlog {
class logger;
}

namespace orvo::desktop::utils {
struct MasterClock;
namespace audio {
class Sink;
}
}  // namespace orvo::desktop::utils

namespace desktop::videowall::rtsp {

// Opens the address with FFmpeg's RTSP demuxer on a reader thread of its own and plays it through the
// media pipeline: a video decoder and sink, and an audio decoder and sink when the stream has audio,
// paced by one master clock. Missing or broken audio never fails the stream.
class StreamImpl : public Stream {
public:
  using AudioSinkMaker = std::function<std::shared_ptr<orvo::desktop::utils::audio::Sink>()>;

  // How long after it arrives a packet of a stream whose sound plays is due: a sound packet arrives its own
  // length (up to a few tenths of a second) after its time, and is played from the audio sink's queue.
  static constexpr double kSoundMarginSeconds = 0.5;

  // Starts the reader thread; plays audio on the default output device.
  explicit StreamImpl(std::string url);
  // Plays audio through the sinks makeAudioSink makes.
  StreamImpl(std::string url, AudioSinkMaker makeAudioSink);
  // Stops the reader (also while it is still connecting) and waits for the stream's threads.
  ~StreamImpl() override;

  StreamImpl(const StreamImpl&) = delete;
  StreamImpl& operator=(const StreamImpl&) = delete;

  void setStateCallback(std::function<void(State)> callback) override;
  void setFrameCallback(std::function<void(std::shared_ptr<AVFrame>)> callback) override;
  bool isConnected() const override;
  bool isAudioMuted() const override;
  void muteAudio(bool muted) override;
  bool hasAudio() const override;

private:
  struct Pipeline;

  void run();
  bool open();
  void readPackets();
  // Gives the audio sink, if there is one, the muted flag.
  void applyMute();
  void setState(State state);
  static int interrupt(void* self);

  std::string _url;
  // Installed and taken down by the reader thread, under _pipelineMutex; empty until opened.
  std::unique_ptr<Pipeline> _pipeline;
  std::shared_ptr<orvo::desktop::utils::MasterClock> _clock;
  std::shared_ptr<spdlog::logger> _logger;
  std::atomic<bool> _muted{false};
  std::atomic<State> _state{State::kStreamConnecting};
  AudioSinkMaker _makeAudioSink;
  std::thread _reader;
  // Lets the users' threads reach the audio sink while the reader may take the pipeline down.
  mutable std::mutex _pipelineMutex;
  mutable std::mutex _stateMutex;
  std::mutex _frameCallbackMutex;
  std::function<void(State)> _stateCallback;
  std::function<void(std::shared_ptr<AVFrame>)> _frameCallback;
};

}  // namespace desktop::videowall::rtsp
