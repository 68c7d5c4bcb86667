#pragma once

#include "videowall/utils/av_deleters.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace Orvo::CloudArchive {

// One element between the read thread and a decoder: a data packet (packet set), a codec packet (only
// codec set: switch decoders) or a control packet (neither: flush the decoder, or end after shutdown;
// with endOfFragment, drain the decoder of the fragment's last pictures; with silence, `duration`
// seconds without sound from `silenceFrom`, media time, where a fragment has no sound of its own).
struct Packet {
  std::unique_ptr<AVPacket, orvo::desktop::utils::AVPacketDeleter> packet;
  std::shared_ptr<AVCodecContext> codec;
  double duration = 0;
  std::uint64_t tag = 0;
  bool show = true;
  bool endOfFragment = false;
  bool silence = false;
  double silenceFrom = 0;
};

// The packets of one stream on their way to its decoder. Every packet carries the tag of the run it
// was queued in; flush() starts a new run. Unbounded: the producer paces itself by duration().
class PacketQ {
public:
  void put(Packet packet);
  // Waits for a packet; a control packet at once when the queue is shut down.
  Packet get();
  void flush();
  std::uint64_t tag() const;
  void start();
  void shutdown();
  bool isEmpty() const;
  bool isShutdown() const;
  double duration() const;

private:
  std::deque<Packet> _packets;
  mutable std::mutex _mutex;
  std::condition_variable _condition;
  std::uint64_t _tag = 0;
  double _duration = 0;
  bool _shutdown = false;
};

}  // namespace Orvo::CloudArchive
