/*
 * Finds a hardware device that really decodes a codec, by sending a built-in key frame through a
 * context opened for each device type FFmpeg lists. A context is accepted only if the decoded
 * picture lives in hardware frames; the others are freed and the search moves on. The outcome is
 * remembered per codec, so later probes try only the device type that worked, or give up at once.
 * Probing and the freeing of device contexts share one process-wide mutex.
 */
#include "hw_video_decoding/hardware_decoder_probe.h"

#include <cstdint>
#include <map>
#include <memory>

#include "hw_video_decoding/test_frames.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace orvo::desktop::utils::video {

namespace {

struct PacketFree {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

struct FrameFree {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

}  // namespace

// Admits just the codecs that have a test frame; probe treats whatever is not H.264 as HEVC and
// relies on this check.
bool HardwareDecoderProbe::canProbe(const AVCodec* codec) {
  return codec != nullptr && (codec->id == AV_CODEC_ID_H264 || codec->id == AV_CODEC_ID_HEVC);
}

// The caller owns the returned context, which is already open and has consumed the test frame.
AVCodecContext* HardwareDecoderProbe::probe(const AVCodec* codec, const Opener& open, Listener& listener) {
  if (!canProbe(codec)) {
    return nullptr;
  }
  std::unique_ptr<AVPacket, PacketFree> testPacket(av_packet_alloc());
  std::unique_ptr<AVFrame, FrameFree> testFrame(av_frame_alloc());
  if (!testPacket || !testFrame) {
    return nullptr;
  }
  // The packet only points at the built-in bytes: no buffer reference, so FFmpeg copies what it keeps.
  if (codec->id == AV_CODEC_ID_H264) {
    testPacket->data = const_cast<std::uint8_t*>(kH264TestFrame.data());
    testPacket->size = static_cast<int>(kH264TestFrame.size());
  } else {
    testPacket->data = const_cast<std::uint8_t*>(kHEVCMainTestFrame.data());
    testPacket->size = static_cast<int>(kHEVCMainTestFrame.size());
  }
  testPacket->flags = AV_PKT_FLAG_KEY;

  // Also guards the map below. It is held across the opener and listener calls, and freeContext
  // locks it again on this thread, hence a recursive mutex.
  const std::lock_guard lock(deviceMutex());
  // The devices a machine offers do not change while the process runs: the first probe of a codec
  // tries them all and tells the others which one decoded, if any (every failed try prints FFmpeg's
  // and the device libraries' complaints again).
  static std::map<AVCodecID, AVHWDeviceType> probed;
  const auto known = probed.find(codec->id);
  if (known != probed.end() && known->second == AV_HWDEVICE_TYPE_NONE) {
    return nullptr;
  }
  for (int i = 0;; ++i) {
    const AVCodecHWConfig* config = avcodec_get_hw_config(codec, i);
    if (config == nullptr) {
      // emplace keeps an existing entry, so a device that worked before and fails now is tried
      // again next time.
      probed.emplace(codec->id, AV_HWDEVICE_TYPE_NONE);
      return nullptr;
    }
    if ((config->methods & AV_CODEC_HW_CONFIG_METHOD_HW_DEVICE_CTX) == 0 ||
        (known != probed.end() && config->device_type != known->second)) {
      continue;
    }
    listener.onDeviceFound(config->device_type);
    AVCodecContext* candidate = open(config->device_type);
    if (candidate == nullptr) {
      continue;
    }
    listener.onContextOpened(config->device_type);
    int result = avcodec_send_packet(candidate, testPacket.get());
    if (result < 0) {
      listener.onTestSendFailed(result);
      freeContext(candidate);
      continue;
    }
    // After a software fallback the frame still holds the previous candidate's picture.
    av_frame_unref(testFrame.get());
    // No flush follows the single packet, so a decoder that wants more input returns a negative
    // code and counts as failed.
    result = avcodec_receive_frame(candidate, testFrame.get());
    if (result < 0) {
      listener.onTestReceiveFailed(result);
      freeContext(candidate);
      continue;
    }
    // Decoding can succeed on the CPU even with a device attached; only hardware pictures carry a
    // frames context.
    if (testFrame->hw_frames_ctx == nullptr) {
      listener.onSoftwareFallback();
      freeContext(candidate);
      continue;
    }
    probed.emplace(codec->id, config->device_type);
    return candidate;
  }
}

std::recursive_mutex& HardwareDecoderProbe::deviceMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

void HardwareDecoderProbe::freeContext(AVCodecContext*& context) {
  // Locked only for contexts tied to a device, so freeing a software context never waits for a
  // running probe.
  std::unique_lock lock(deviceMutex(), std::defer_lock);
  if (context != nullptr && context->hw_device_ctx != nullptr) {
    lock.lock();
  }
  avcodec_free_context(&context);
}

}  // namespace orvo::desktop::utils::video
