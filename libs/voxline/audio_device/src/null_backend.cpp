/*
 * Runs sound streams without hardware: each stream has a thread that calls back once per buffer
 * period, paced by the steady clock. An output stream pulls samples from its fill callback and
 * hands them to the sink, if one is set; an input stream delivers what the source wrote, or
 * silence without one. Source and sink sit behind the backend's mutex and can be swapped while
 * streams run. The process-wide backend is also held here.
 */
#include "audio_device/audio_device.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace mosaiq::audio_device {

uint64_t steadyNowNs()
{
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

namespace {

class PacedStream : public Stream
{
public:
  PacedStream(const StreamFormat& format, std::function<void(void*, size_t, uint64_t)> work)
    : buffer_(static_cast<size_t>(format.framesPerBuffer) * format.channels * (format.isFloat ? 4 : 2))
    , format_(format)
  {
    // Truncates to whole microseconds: 480 frames at 48000 Hz give 10000. The rate must not be
    // zero here, which validFormat() ensures before a stream is made.
    const auto period = std::chrono::microseconds(uint64_t{format.framesPerBuffer} * 1000000 / format.sampleRate);
    thread_ = std::thread([this, period, work = std::move(work)] {
      auto next = std::chrono::steady_clock::now();
      while (running_.load()) {
        std::memset(buffer_.data(), 0, buffer_.size());
        work(buffer_.data(), format_.framesPerBuffer, steadyNowNs());
        // Each deadline builds on the previous one, not on the current time, so time spent in the
        // callback does not add up as drift.
        next += period;
        std::this_thread::sleep_until(next);
      }
    });
  }

  ~PacedStream() override { stop(); }

  // When this returns, the last callback has finished and none follows; a second call finds
  // nothing to join. It must not run on the stream's own thread, which cannot join itself.
  void stop() override
  {
    running_.store(false);
    if (thread_.joinable())
      thread_.join();
  }

  uint32_t latencyUs() const override { return 0; }

private:
  std::vector<unsigned char> buffer_;
  StreamFormat format_;
  std::atomic<bool> running_{true};
  std::thread thread_;
};

bool validFormat(const StreamFormat& format)
{
  return format.sampleRate != 0 && format.channels != 0 && format.framesPerBuffer != 0;
}

} // namespace

void NullBackend::setSource(Source source)
{
  std::lock_guard lock(mutex_);
  source_ = source ? std::make_shared<Source>(std::move(source)) : nullptr;
}

void NullBackend::setSink(Sink sink)
{
  std::lock_guard lock(mutex_);
  sink_ = sink ? std::make_shared<Sink>(std::move(sink)) : nullptr;
}

int NullBackend::deviceNames(bool input, std::vector<std::string>& names)
{
  names.assign(1, input ? kInputName : kOutputName);
  return 0;
}

int NullBackend::openOutput(std::unique_ptr<Stream>& stream, const std::string& device, const StreamFormat& format,
                            OutputFill fill)
{
  if (!validFormat(format) || !fill)
    return EINVAL;
  if (!device.empty() && device != kOutputName)
    return ENODEV;
  stream = std::make_unique<PacedStream>(format, [self = shared_from_this(), format, fill](void* buffer, size_t frames,
                                                                                          uint64_t) {
    fill(buffer, frames);
    std::shared_ptr<Sink> sink;
    {
      // Only the pointer is copied under the lock: the sink runs unlocked, so it may call
      // setSink() itself, and a replaced sink lives until its running call ends.
      std::lock_guard lock(self->mutex_);
      sink = self->sink_;
    }
    if (sink)
      (*sink)(buffer, frames, format);
  });
  return 0;
}

int NullBackend::openInput(std::unique_ptr<Stream>& stream, const std::string& device, const StreamFormat& format,
                           InputDeliver deliver)
{
  if (!validFormat(format) || !deliver)
    return EINVAL;
  if (!device.empty() && device != kInputName)
    return ENODEV;
  stream = std::make_unique<PacedStream>(format, [self = shared_from_this(), format, deliver](void* buffer, size_t frames,
                                                                                             uint64_t now) {
    std::shared_ptr<Source> source;
    {
      std::lock_guard lock(self->mutex_);
      source = self->source_;
    }
    if (source)
      (*source)(buffer, frames, format);
    deliver(buffer, frames, now);
  });
  return 0;
}

namespace {
std::mutex gBackendMutex;
std::shared_ptr<Backend> gBackend;
} // namespace

std::shared_ptr<Backend> currentBackend()
{
  std::lock_guard lock(gBackendMutex);
  // Also taken after setBackend(nullptr), so the next request creates the cubeb backend again.
  if (!gBackend)
    gBackend = makeCubebBackend();
  return gBackend;
}

void setBackend(std::shared_ptr<Backend> backend)
{
  std::lock_guard lock(gBackendMutex);
  gBackend = std::move(backend);
}

} // namespace mosaiq::audio_device
