/*
 * Paces the data callback by the steady clock: start launches a thread that fills one scratch
 * block over and over until close raises a flag, wakes it and joins it. After a close, open makes
 * the output usable again.
 */
#include "videowall/utils/audio/null_audio_output.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace orvo::desktop::utils::audio {

namespace {

constexpr auto kBlock = std::chrono::milliseconds(10);

}  // namespace

NullAudioOutput::NullAudioOutput(int rate) : rate(rate) {}

NullAudioOutput::~NullAudioOutput() {
  close();
}

bool NullAudioOutput::open(DataCallback data, FailureCallback /*failed*/) {
  std::lock_guard lock(mutex);
  onData = std::move(data);
  closing = false;
  return true;
}

bool NullAudioOutput::start() {
  std::lock_guard lock(mutex);
  if (!onData || thread.joinable()) {
    return false;
  }
  thread = std::thread([this] { run(); });
  return true;
}

void NullAudioOutput::setVolume(float volume) {
  currentVolume = volume;
}

void NullAudioOutput::close() {
  std::thread running;
  {
    std::lock_guard lock(mutex);
    closing = true;
    // Joined outside the lock, since run needs the mutex to see the flag. The data callback must
    // not call close, which would join its own thread.
    running = std::move(thread);
  }
  wake.notify_all();
  if (running.joinable()) {
    running.join();
  }
  std::lock_guard lock(mutex);
  onData = nullptr;
}

void NullAudioOutput::run() {
  // At 16000 Hz a block is 160 frames, or 320 bytes.
  const long frames = rate * kBlock.count() / 1000;
  std::vector<std::uint8_t> block(static_cast<std::size_t>(frames) * 2);
  auto due = std::chrono::steady_clock::now();
  std::unique_lock lock(mutex);
  while (!closing) {
    DataCallback data = onData;
    lock.unlock();
    data(block.data(), frames);
    // Counted from the previous due time, so time spent in the callback does not add up to drift.
    due += kBlock;
    lock.lock();
    wake.wait_until(lock, due, [this] { return closing; });
  }
}

}  // namespace orvo::desktop::utils::audio
