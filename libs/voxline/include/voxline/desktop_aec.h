#pragma once

// The audio driver "coreaudio" of the SIP stack, with WebRTC echo cancellation between what it plays
// and what it records. Streams open on the sound-device backend (cubeb, or the null backend).

#include "voxline/actions_unwinder.h"
#include "voxline/voxline_export.h"

#include <voxsip/voxsip.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace webrtc {
class AudioProcessing;
}

namespace DesktopAec {

namespace vs = mosaiq::voxsip;

VOXLINE_EXPORT extern vs::auplay* auplay;
VOXLINE_EXPORT extern vs::ausrc* ausrc;

VOXLINE_EXPORT void initializeAudioModules(ActionsUnwinder& unwinder);
VOXLINE_EXPORT int coreAudioModuleInit();
VOXLINE_EXPORT int coreAudioModuleClose();
VOXLINE_EXPORT bool coreAudioPlayerInit();
VOXLINE_EXPORT bool coreAudioRecorderInit();
VOXLINE_EXPORT void coreAudioPlayerClose();
VOXLINE_EXPORT void coreAudioRecorderClose();
// Lists the devices of one direction into `deviceList`, or looks one up by name into `uid` (the
// backend's name of the device; empty when none matched).
VOXLINE_EXPORT int audioEnumDevices(const char* name, ::list* deviceList, std::string* uid, bool input);
VOXLINE_EXPORT uint32_t aufmtToFormatFlags(int aufmt);
VOXLINE_EXPORT void enableAecProcessing(bool enabled);
VOXLINE_EXPORT void enableAudioAec(bool enabled);

// Handlers given to the stack.
VOXLINE_EXPORT int audioPlayerAlloc(vs::auplay_st** stp, const vs::auplay* ap, vs::auplay_prm* prm,
                                    const char* device, vs::auplay_write_h* wh, void* arg);
VOXLINE_EXPORT int audioRecorderAlloc(vs::ausrc_st** stp, const vs::ausrc* as, vs::ausrc_prm* prm,
                                      const char* device, vs::ausrc_read_h* rh, vs::ausrc_error_h* errh,
                                      void* arg);

class AudioProcessingState;

class VOXLINE_EXPORT StreamProcessor
{
public:
  virtual ~StreamProcessor() = default;
  // 0 done (also when processing is off), 22 not whole 10 ms blocks, 100 the module failed.
  virtual int process(float* samples, size_t sampleCount) = 0;
  virtual int process(int16_t* samples, size_t sampleCount) = 0;
};

class VOXLINE_EXPORT StreamProcessorBase : public StreamProcessor
{
public:
  explicit StreamProcessorBase(std::shared_ptr<AudioProcessingState> state);

protected:
  std::shared_ptr<AudioProcessingState> state_;
};

class VOXLINE_EXPORT CaptureStreamProcessor : public StreamProcessorBase
{
public:
  using StreamProcessorBase::StreamProcessorBase;
  int process(float* samples, size_t sampleCount) override;
  int process(int16_t* samples, size_t sampleCount) override;
};

class VOXLINE_EXPORT RenderStreamProcessor : public StreamProcessorBase
{
public:
  using StreamProcessorBase::StreamProcessorBase;
  int process(float* samples, size_t sampleCount) override;
  int process(int16_t* samples, size_t sampleCount) override;
};

class VOXLINE_EXPORT WebrtcAec
{
public:
  static WebrtcAec* getInstance();

  std::unique_ptr<StreamProcessor> startCaptureStream(int sampleRate, size_t channels);
  std::unique_ptr<StreamProcessor> startRenderStream(int sampleRate, size_t channels);

  void setCaptureDelayUs(uint32_t value) { captureDelayUs_.store(value); }
  void setRenderDelayUs(uint32_t value) { renderDelayUs_.store(value); }
  void setCaptureLatencyUs(uint32_t value) { captureLatencyUs_.store(value); }
  void setRenderLatencyUs(uint32_t value) { renderLatencyUs_.store(value); }
  int getStreamsDelayMs() const;

  void setProcessingEnabled(bool enabled);
  bool isProcessingEnabled();

private:
  WebrtcAec() = default;
  std::shared_ptr<AudioProcessingState> createAudioProcessingState(int sampleRate, size_t channels);

  std::atomic<uint32_t> captureDelayUs_{0};
  std::atomic<uint32_t> renderDelayUs_{0};
  std::atomic<uint32_t> captureLatencyUs_{0};
  std::atomic<uint32_t> renderLatencyUs_{0};
  std::mutex mutex_;
  std::weak_ptr<AudioProcessingState> state_;
  bool enabled_ = false;

  friend class CaptureStreamProcessor;
};

} // namespace DesktopAec
