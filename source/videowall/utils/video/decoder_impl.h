#pragma once

#include <atomic>
#include <memory>
#include <thread>

extern "C" {
#include <libavutil/hwcontext.h>
#include <libavutil/rational.h>
}

#include "videowall/utils/bounded_packet_queue.h"
#include "videowall/utils/video/decoder.h"

struct AVCodec;
struct AVCodecContext;
struct AVCodecParameters;

namespace spdlog {
class logger;
}

namespace orvo::desktop::utils::video {

// Decodes in hardware when a device decodes the codec's test access unit, else in software; falls back to
// software when the hardware decoder fails on key frames repeatedly.
class DecoderImpl : public Decoder {
 public:
  DecoderImpl();
  ~DecoderImpl() override;

  DecoderImpl(const DecoderImpl&) = delete;
  DecoderImpl& operator=(const DecoderImpl&) = delete;

  bool init(const AVStream* stream, std::shared_ptr<video::Sink> sink) override;
  bool push(std::unique_ptr<AVPacket, AVPacketDeleter> packet) override;

  // Whether the decoder decodes in hardware now; the worker may switch to software at any time.
  bool isHardware() const { return hardware; }

 private:
  bool initDecoder(bool useHardware);
  AVCodecContext* createVideoDecoder(const AVCodec* codec, AVHWDeviceType deviceType);
  void run();
  int decode(const AVPacket* packet);
  int drainFrames();

  std::atomic<bool> hardware{false};
  BoundedPacketQueue packets;
  AVCodecContext* context = nullptr;
  AVRational timeBase{0, 1};
  AVCodecParameters* parameters = nullptr;
  std::shared_ptr<video::Sink> sink;
  std::thread worker;
  std::shared_ptr<spdlog::logger> logger;
  bool inited = false;
};

}  // namespace orvo::desktop::utils::video
