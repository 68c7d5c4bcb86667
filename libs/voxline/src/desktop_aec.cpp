/*
 * Registers an audio player and an audio source with baresip, both named coreaudio, and runs them
 * on the audio_device backend with echo cancellation in the path. Opening a stream allocates a
 * reference-counted state object, attaches a WebrtcAec processor and hands the backend a callback
 * that captures the state pointer. Played audio goes from the stack's write handler through the
 * render processor; captured audio goes through the capture processor before the stack's read
 * handler sees it. Dropping the last reference detaches the handler first, then stops the stream.
 */
#include "voxline/desktop_aec.h"

#include <audio_device/audio_device.h>

#include <cerrno>
#include <mutex>
#include <new>
#include <vector>

namespace mosaiq::voxsip {

// Driver state of one open player: the device stream, the stack's handler and the far-end analysis.
struct auplay_st
{
  // Guards `wh`, `arg` and `processor`, which the destructor and the audio callback both touch;
  // the other fields are set while the player is being opened.
  std::mutex mutex;
  size_t sampleSize = 0;
  auplay_prm prm{};
  auplay_write_h* wh = nullptr;
  void* arg = nullptr;
  std::shared_ptr<DesktopAec::StreamProcessor> processor;
  std::unique_ptr<audio_device::Stream> stream;
};

struct ausrc_st
{
  std::mutex mutex;
  ausrc_prm prm{};
  size_t sampleSize = 0;
  int fmt = AUFMT_S16LE;
  ausrc_read_h* rh = nullptr;
  void* arg = nullptr;
  std::shared_ptr<DesktopAec::StreamProcessor> processor;
  std::unique_ptr<audio_device::Stream> stream;
  // Frames delivered so far, from which the timestamp of the next captured frame is computed.
  uint64_t sampleTime = 0;
};

} // namespace mosaiq::voxsip

namespace audio_device = mosaiq::audio_device;

namespace DesktopAec {

// Both pointers are filled by registration and go back to null on close, since mem_deref returns
// null. Closing a driver that was never registered is therefore harmless.
vs::auplay* auplay = nullptr;
vs::ausrc* ausrc = nullptr;

namespace {

bool isDefaultDevice(const char* device)
{
  return device == nullptr || *device == '\0' || str_casecmp(device, "default") == 0;
}

// The third field is the packet length in frames: 48000 Hz with a ptime of 20 ms gives 48000 * 20
// / 1000 = 960. The division truncates, so 11025 Hz gives 220.
audio_device::StreamFormat streamFormat(uint32_t srate, uint8_t ch, uint32_t ptime, int fmt)
{
  return {srate, ch, srate * ptime / 1000, fmt == vs::AUFMT_FLOAT};
}

bool backendFormat(int fmt)
{
  return fmt == vs::AUFMT_S16LE || fmt == vs::AUFMT_FLOAT;
}

// Whatever is not S16LE is treated as float, which holds because both alloc functions refuse other
// formats. `count` is in samples over all channels, not in frames.
void runProcessor(StreamProcessor& processor, int fmt, void* samples, size_t count)
{
  if (fmt == vs::AUFMT_S16LE)
    processor.process(static_cast<int16_t*>(samples), count);
  else
    processor.process(static_cast<float*>(samples), count);
}

void playHandler(vs::auplay_st* st, void* buffer, size_t frames)
{
  vs::auplay_write_h* wh;
  void* arg;
  std::shared_ptr<StreamProcessor> processor;
  {
    // The handler, its argument and the processor are copied together under the lock and used
    // after it. The shared_ptr copy keeps the processor alive even if the destructor resets its
    // own reference meanwhile.
    std::lock_guard lock(st->mutex);
    wh = st->wh;
    arg = st->arg;
    processor = st->processor;
  }
  if (wh == nullptr)
    return;
  vs::auframe af;
  vs::auframe_init(&af, st->prm.fmt, buffer, frames * st->prm.ch, st->prm.srate, st->prm.ch);
  // The stack has to fill the buffer first: the processor needs the samples that are about to be
  // played, as the far-end signal.
  wh(&af, arg);
  if (processor)
    runProcessor(*processor, st->prm.fmt, af.sampv, af.sampc);
}

void recordHandler(vs::ausrc_st* st, void* buffer, size_t frames, uint64_t captureNs)
{
  vs::ausrc_read_h* rh;
  void* arg;
  std::shared_ptr<StreamProcessor> processor;
  {
    std::lock_guard lock(st->mutex);
    rh = st->rh;
    arg = st->arg;
    processor = st->processor;
  }
  if (rh == nullptr)
    return;
  vs::auframe af;
  vs::auframe_init(&af, st->fmt, buffer, frames * st->prm.ch, st->prm.srate, st->prm.ch);
  // Microseconds since the first delivered frame. At 48000 Hz with 960 frames a packet, the first
  // packet is stamped 0 and the second 960 * 1000000 / 48000 = 20000.
  af.timestamp = st->sampleTime * 1000000 / st->prm.srate;
  st->sampleTime += frames;
  const uint64_t now = audio_device::steadyNowNs();
  // The comparison avoids unsigned wrap-around: a capture time ahead of the clock counts as no
  // delay instead of a huge one.
  const uint64_t delayNs = now > captureNs ? now - captureNs : 0;
  // Nanoseconds are rounded to the nearest microsecond: 1500 ns becomes 1.5 + 0.5 = 2, while 1400
  // ns becomes 1.
  WebrtcAec::getInstance()->setCaptureDelayUs(static_cast<uint32_t>(static_cast<double>(delayNs) * 0.001 + 0.5));
  if (processor)
    runProcessor(*processor, st->fmt, af.sampv, af.sampc);
  rh(&af, arg);
}

// Called by mem_deref when the last reference goes. The lock is released before stop(), because a
// callback still running may need it; callbacks that start later find no handler and return. The
// C++ destructor is called by hand since libre only frees the raw memory.
void auplayDestructor(void* data)
{
  auto* st = static_cast<vs::auplay_st*>(data);
  {
    std::lock_guard lock(st->mutex);
    st->wh = nullptr;
    st->processor.reset();
  }
  if (st->stream)
    st->stream->stop();
  st->stream.reset();
  st->~auplay_st();
}

void ausrcDestructor(void* data)
{
  auto* st = static_cast<vs::ausrc_st*>(data);
  {
    std::lock_guard lock(st->mutex);
    st->rh = nullptr;
    st->processor.reset();
  }
  if (st->stream)
    st->stream->stop();
  st->stream.reset();
  st->~ausrc_st();
}

// Resolves a device name to the backend's device; 0 with an empty `uid` for the default device.
int resolveDevice(const char* device, bool input, std::string& uid, const char* usingFormat,
                  const char* notFoundFormat)
{
  uid.clear();
  if (isDefaultDevice(device))
    return 0;
  vs::info(usingFormat, device);
  const int err = audioEnumDevices(device, nullptr, &uid, input);
  if (err != 0)
    return err;
  // audioEnumDevices also returns 0 when no name matches, so an empty `uid` is the only sign of an
  // unknown device.
  if (uid.empty()) {
    vs::warning(notFoundFormat, device);
    return ENODEV;
  }
  return 0;
}

} // namespace

// Works in two modes. With `uid` it looks for `name`, ignoring case, and stores the backend's
// spelling of it; without `uid` it adds the device names to `deviceList`. A null or empty name
// leaves `uid` empty and succeeds without asking the backend.
int audioEnumDevices(const char* name, ::list* deviceList, std::string* uid, bool input)
{
  if (deviceList == nullptr && uid == nullptr)
    return EINVAL;
  if (uid != nullptr) {
    uid->clear();
    if (name == nullptr || *name == '\0')
      return 0;
  }
  std::vector<std::string> names;
  const int err = audio_device::currentBackend()->deviceNames(input, names);
  if (err != 0) {
    vs::warning("AudioObjectGetPropertyData (kAudioHardwarePropertyDevices) failed: %i\n", err);
    return ENODEV;
  }
  for (const std::string& device : names) {
    if (uid != nullptr) {
      if (str_casecmp(device.c_str(), name) == 0) {
        *uid = device;
        break;
      }
    } else if (vs::mediadev_add(deviceList, device.c_str()) != 0) {
      break;
    }
  }
  return 0;
}

uint32_t aufmtToFormatFlags(int aufmt)
{
  switch (aufmt) {
  case vs::AUFMT_S16LE: return 4;
  case vs::AUFMT_FLOAT: return 1;
  case vs::AUFMT_S24_3LE: return 4;
  default: return 0;
  }
}

int audioPlayerAlloc(vs::auplay_st** stp, const vs::auplay* ap, vs::auplay_prm* prm, const char* device,
                     vs::auplay_write_h* wh, void* arg)
{
  if (stp == nullptr || ap == nullptr || prm == nullptr)
    return EINVAL;
  void* memory = mem_zalloc(sizeof(vs::auplay_st), auplayDestructor);
  if (memory == nullptr)
    return ENOMEM;
  // The object is constructed right after allocation, so that every later error path can use
  // mem_deref, whose destructor expects live members.
  auto* st = new (memory) vs::auplay_st{};
  st->wh = wh;
  st->arg = arg;
  st->sampleSize = vs::aufmt_sample_size(prm->fmt);
  // Two format checks are needed: S24_3LE, for one, has a sample size but is not a format the
  // backend takes. Zero rate, channels or ptime would give an empty packet or a division by zero
  // later.
  if (st->sampleSize == 0 || !backendFormat(prm->fmt) || prm->srate == 0 || prm->ch == 0 || prm->ptime == 0) {
    mem_deref(st);
    return ENOTSUP;
  }
  st->prm = *prm;

  std::string uid;
  int err = resolveDevice(device, false, uid, "coreaudio: player: using device '%s'\n",
                          "coreaudio: player: device not found: '%s'\n");
  if (err != 0) {
    mem_deref(st);
    return err;
  }
  // With ptime in milliseconds, packets of 20 ms give a render delay of 20 * 6000 = 120000
  // microseconds.
  WebrtcAec* aec = WebrtcAec::getInstance();
  // Six packets wait in the output path before they are heard.
  aec->setRenderDelayUs(prm->ptime * 6000);
  st->processor = aec->startRenderStream(static_cast<int>(prm->srate), prm->ch);

  // Parameters and processor are in place by now, because the callback may fire as soon as the
  // stream opens.
  err = audio_device::currentBackend()->openOutput(
      st->stream, uid, streamFormat(prm->srate, prm->ch, prm->ptime, prm->fmt),
      [st](void* buffer, size_t frames) { playHandler(st, buffer, frames); });
  if (err != 0) {
    vs::warning("coreaudio: AudioQueueNewOutput error: %i\n", err);
    mem_deref(st);
    return ENODEV;
  }
  // The latency can be asked for only once the stream exists. `*stp` is written last, so a caller
  // never receives a half-opened player.
  aec->setRenderLatencyUs(st->stream->latencyUs());
  *stp = st;
  return 0;
}

// Follows the same steps as audioPlayerAlloc, with the capture side of the canceller and no fixed
// packet delay: recordHandler measures the delay anew for each buffer.
int audioRecorderAlloc(vs::ausrc_st** stp, const vs::ausrc* as, vs::ausrc_prm* prm, const char* device,
                       vs::ausrc_read_h* rh, vs::ausrc_error_h*, void* arg)
{
  if (stp == nullptr || as == nullptr || prm == nullptr)
    return EINVAL;
  void* memory = mem_zalloc(sizeof(vs::ausrc_st), ausrcDestructor);
  if (memory == nullptr)
    return ENOMEM;
  auto* st = new (memory) vs::ausrc_st{};
  st->rh = rh;
  st->arg = arg;
  st->sampleSize = vs::aufmt_sample_size(prm->fmt);
  st->fmt = prm->fmt;
  if (st->sampleSize == 0 || !backendFormat(prm->fmt) || prm->srate == 0 || prm->ch == 0 || prm->ptime == 0) {
    mem_deref(st);
    return ENOTSUP;
  }
  st->prm = *prm;

  std::string uid;
  int err = resolveDevice(device, true, uid, "coreaudio: recorder: using device '%s'\n",
                          "coreaudio: recorder: device not found: '%s'\n");
  if (err != 0) {
    mem_deref(st);
    return err;
  }
  WebrtcAec* aec = WebrtcAec::getInstance();
  st->processor = aec->startCaptureStream(static_cast<int>(prm->srate), prm->ch);

  err = audio_device::currentBackend()->openInput(
      st->stream, uid, streamFormat(prm->srate, prm->ch, prm->ptime, prm->fmt),
      [st](void* buffer, size_t frames, uint64_t captureNs) { recordHandler(st, buffer, frames, captureNs); });
  if (err != 0) {
    vs::warning("coreaudio: AudioQueueNewInput error: %i\n", err);
    mem_deref(st);
    return ENODEV;
  }
  aec->setCaptureLatencyUs(st->stream->latencyUs());
  *stp = st;
  return 0;
}

bool coreAudioPlayerInit()
{
  int err = vs::auplay_register(&auplay, vs::baresip_auplayl(), "coreaudio", audioPlayerAlloc);
  if (err != 0) {
    vs::warning("coreaudio: auplay_register failed: %d\n", err);
    return false;
  }
  // The device list lives in the registered driver object, so registration comes first. If listing
  // fails, the driver stays registered until coreAudioPlayerClose.
  err = audioEnumDevices(nullptr, &auplay->dev_list, nullptr, false);
  if (err != 0) {
    vs::warning("coreaudio: audioEnumDevices failed: %d\n", err);
    return false;
  }
  return true;
}

bool coreAudioRecorderInit()
{
  int err = vs::ausrc_register(&ausrc, vs::baresip_ausrcl(), "coreaudio", audioRecorderAlloc);
  if (err != 0) {
    vs::warning("coreaudio: ausrc_register failed: %d\n", err);
    return false;
  }
  err = audioEnumDevices(nullptr, &ausrc->dev_list, nullptr, true);
  if (err != 0) {
    vs::warning("coreaudio: audioEnumDevices failed: %d\n", err);
    return false;
  }
  return true;
}

void coreAudioPlayerClose()
{
  auplay = static_cast<vs::auplay*>(mem_deref(auplay));
}

void coreAudioRecorderClose()
{
  ausrc = static_cast<vs::ausrc*>(mem_deref(ausrc));
}

// Failures of either half are logged there and not passed on, so the SIP context still comes up
// without a usable audio device.
int coreAudioModuleInit()
{
  coreAudioRecorderInit();
  coreAudioPlayerInit();
  return 0;
}

int coreAudioModuleClose()
{
  coreAudioRecorderClose();
  coreAudioPlayerClose();
  return 0;
}

void initializeAudioModules(ActionsUnwinder& unwinder)
{
  coreAudioModuleInit();
  unwinder.append([] { coreAudioModuleClose(); });
}

} // namespace DesktopAec
