#pragma once

#include "webrtc_facade/audio_device.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Orvo::Driftwing::Rtc {

// Mixes the decoded audio of every received audio track for the speaker. Each track pushes 16-bit
// mono samples at 48 kHz into a source of its own; the audio device pulls 10 ms blocks from
// the mixer on its own thread. A source holds at most half a second: a device that stops pulling
// loses the oldest audio, never grows memory.
class PlayoutMixer : public AudioTransport {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr std::size_t kMaxHeldFrames = kSampleRate / 2;

  class Source {
   public:
    // Any thread.
    void push(const std::int16_t* samples, std::size_t frames);
    std::size_t held() const;

   private:
    friend class PlayoutMixer;
    explicit Source(std::function<bool()> audible) : audible_(std::move(audible)) {}
    std::size_t take(std::int16_t* samples, std::size_t frames);

    const std::function<bool()> audible_;
    mutable std::mutex mutex_;
    std::deque<std::int16_t> samples_;
  };

  // `audible` says whether the source is heard now (its track enabled); it is asked on the
  // pulling thread. The mixer keeps sources only while someone holds them.
  std::shared_ptr<Source> addSource(std::function<bool()> audible);

  // Receives captured audio as 48 kHz mono, on the device's recording thread.
  using CaptureSink = std::function<void(const std::int16_t* samples, std::size_t frames)>;
  // The sink gets captured audio for as long as the returned token is held.
  std::shared_ptr<void> addCaptureSink(CaptureSink sink);

  std::size_t pullPlayout(std::int16_t* samples, std::size_t frames, int sampleRate, int channels) override;
  // Captured audio, converted to 48 kHz mono, goes to every capture sink.
  void pushRecorded(const std::int16_t* samples, std::size_t frames, int sampleRate, int channels) override;

 private:
  std::mutex mutex_;
  std::vector<std::weak_ptr<Source>> sources_;
  std::vector<std::weak_ptr<CaptureSink>> captureSinks_;
};

}  // namespace Orvo::Driftwing::Rtc
