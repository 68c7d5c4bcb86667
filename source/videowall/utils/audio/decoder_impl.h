/*
 * Declares the decoder whose caller and worker thread meet in the packet queue; what else the
 * worker reads is set before it starts.
 */
#pragma once

#include <memory>
#include <thread>

extern "C" {
#include <libavutil/rational.h>
}

#include "videowall/utils/audio/decoder.h"
#include "videowall/utils/bounded_packet_queue.h"

struct AVCodecContext;

namespace spdlog {
class logger;
}

namespace orvo::desktop::utils::audio {

// Decodes audio in software; stops at the first decoding error other than "try again".
class DecoderImpl : public Decoder {
 public:
  DecoderImpl();
  ~DecoderImpl() override;

  // The worker holds this object's address, so the object can be neither copied nor moved.
  DecoderImpl(const DecoderImpl&) = delete;
  DecoderImpl& operator=(const DecoderImpl&) = delete;

  bool init(const AVStream* stream, std::shared_ptr<audio::Sink> sink) override;
  bool push(std::unique_ptr<AVPacket, AVPacketDeleter> packet) override;

 private:
  void run();
  int decode(const AVPacket* packet);

  AVCodecContext* context = nullptr;
  AVRational timeBase{0, 1};
  std::shared_ptr<audio::Sink> sink;
  // The one member that both threads change while the worker runs.
  BoundedPacketQueue packets;
  std::thread worker;
  std::shared_ptr<spdlog::logger> logger;
  bool inited = false;
};

}  // namespace orvo::desktop::utils::audio
