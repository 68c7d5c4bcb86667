#pragma once

#include <memory>

#include "videowall/utils/av_deleters.h"

struct AVStream;

namespace orvo::desktop::utils::audio {

class Sink;

// Decodes one audio stream's packets on a thread of its own into a sink.
class Decoder {
 public:
  virtual ~Decoder() = default;
  virtual bool init(const AVStream* stream, std::shared_ptr<audio::Sink> sink) = 0;
  // Queues a packet, waiting while the queue is full; false (the packet freed) once the decoder has stopped.
  virtual bool push(std::unique_ptr<AVPacket, AVPacketDeleter> packet) = 0;
};

}  // namespace orvo::desktop::utils::audio
