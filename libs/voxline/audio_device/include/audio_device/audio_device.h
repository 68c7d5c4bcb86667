#pragma once

// Sound devices for Voxline's audio driver: one narrow interface with a real backend on cubeb and a
// null backend that paces buffers in time without any sound device (tests, headless machines).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#ifdef VOXLINE_BUILDING
#define AUDIO_DEVICE_EXPORT __attribute__((visibility("default")))
#else
#define AUDIO_DEVICE_EXPORT
#endif

namespace mosaiq::audio_device {

struct StreamFormat
{
  uint32_t sampleRate;
  uint8_t channels;
  uint32_t framesPerBuffer;
  bool isFloat; // 32-bit float samples, else signed 16-bit
};

// Called on the device's thread for every buffer of framesPerBuffer frames.
using OutputFill = std::function<void(void* buffer, size_t frames)>;
// `captureNs` is the steady-clock time at which the buffer's first frame was captured.
using InputDeliver = std::function<void(void* buffer, size_t frames, uint64_t captureNs)>;

class AUDIO_DEVICE_EXPORT Stream
{
public:
  virtual ~Stream() = default;
  // Stops the stream; no callback runs once this returns.
  virtual void stop() = 0;
  // One-way latency of the device in µs, 0 when unknown.
  virtual uint32_t latencyUs() const = 0;
};

class AUDIO_DEVICE_EXPORT Backend
{
public:
  virtual ~Backend() = default;
  // Names of the devices of one direction; 0 or an error number.
  virtual int deviceNames(bool input, std::vector<std::string>& names) = 0;
  // An empty name means the default device. 0 or an error number; the stream runs when returned.
  virtual int openOutput(std::unique_ptr<Stream>& stream, const std::string& device, const StreamFormat& format,
                         OutputFill fill) = 0;
  virtual int openInput(std::unique_ptr<Stream>& stream, const std::string& device, const StreamFormat& format,
                        InputDeliver deliver) = 0;
};

// The backend the audio driver opens its streams on: cubeb unless another one was set.
AUDIO_DEVICE_EXPORT std::shared_ptr<Backend> currentBackend();
AUDIO_DEVICE_EXPORT void setBackend(std::shared_ptr<Backend> backend);
AUDIO_DEVICE_EXPORT std::shared_ptr<Backend> makeCubebBackend();

uint64_t steadyNowNs();

// No sound device: each stream has a thread that handles one buffer per buffer duration. Input
// buffers come from the signal source (silence without one); played buffers go to the sink. Streams
// keep the backend alive; create it with std::make_shared.
class AUDIO_DEVICE_EXPORT NullBackend : public Backend, public std::enable_shared_from_this<NullBackend>
{
public:
  using Source = std::function<void(void* buffer, size_t frames, const StreamFormat& format)>;
  using Sink = std::function<void(const void* buffer, size_t frames, const StreamFormat& format)>;

  void setSource(Source source);
  void setSink(Sink sink);

  int deviceNames(bool input, std::vector<std::string>& names) override;
  int openOutput(std::unique_ptr<Stream>& stream, const std::string& device, const StreamFormat& format,
                 OutputFill fill) override;
  int openInput(std::unique_ptr<Stream>& stream, const std::string& device, const StreamFormat& format,
                InputDeliver deliver) override;

  static constexpr const char* kOutputName = "Null Output";
  static constexpr const char* kInputName = "Null Input";

private:
  std::mutex mutex_;
  std::shared_ptr<Source> source_;
  std::shared_ptr<Sink> sink_;
};

} // namespace mosaiq::audio_device
