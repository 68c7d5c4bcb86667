#pragma once

#include <functional>
#include <mutex>

extern "C" {
#include <libavutil/hwcontext.h>
}

struct AVCodec;
struct AVCodecContext;

namespace orvo::desktop::utils::video {

// Finds the first hardware device of a codec, in FFmpeg's order, whose decoder turns the codec's
// built-in key frame into a hardware picture.
class HardwareDecoderProbe {
 public:
  // What happens while devices are tried; each user words its own log lines.
  class Listener {
   public:
    virtual ~Listener() = default;
    virtual void onDeviceFound(AVHWDeviceType type) = 0;
    virtual void onContextOpened(AVHWDeviceType type) = 0;
    virtual void onTestSendFailed(int error) = 0;
    virtual void onTestReceiveFailed(int error) = 0;
    // The decoder gave a software picture although a device was asked for.
    virtual void onSoftwareFallback() = 0;
  };

  // Opens a decoder context on a device of the given type; null when it cannot.
  using Opener = std::function<AVCodecContext*(AVHWDeviceType type)>;

  // Whether a built-in key frame exists for the codec: only those codecs can be probed.
  static bool canProbe(const AVCodec* codec);

  // The opened context that decoded the key frame in hardware, or null. Holds deviceMutex()
  // throughout, so the opener runs under it. Each codec's devices are tried once per process: later
  // probes of the codec try only the device that decoded then, and none when none did.
  static AVCodecContext* probe(const AVCodec* codec, const Opener& open, Listener& listener);

  // Looking a device's functions up, the Vulkan loader walks process-wide lists that another
  // thread making or freeing an instance changes unguarded (two cameras' decoders probing at once
  // crashed in it), and the other device libraries promise no more: the process makes, tries and
  // frees its hardware devices one at a time. Recursive: a failed candidate is freed while its
  // probe holds it.
  static std::recursive_mutex& deviceMutex();

  // Frees a context, under deviceMutex() when it holds a device.
  static void freeContext(AVCodecContext*& context);
};

}  // namespace orvo::desktop::utils::video
