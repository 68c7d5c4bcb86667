#pragma once

#include "videowall/cloud_archive/frame_q.h"
#include "videowall/cloud_archive/packet_q.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

struct AVCodecContext;

namespace Orvo::CloudArchive {

// Turns a fragment's video packets into its pictures, in time order. A decoder holds pictures back
// while it reorders them (B-frames), so each packet is followed by every picture it completes, and the
// ones still held come out when the fragment ends. A picture is shown when the packet that carried it
// was to be shown; a packet to be shown whose picture never comes still moves the position, as an
// entry without a picture in its time's place. Used by the video thread alone.
class VideoFrameDecoder {
public:
  using Output = std::function<void(Frame)>;

  explicit VideoFrameDecoder(Output output);

  // Decodes the packets that follow; what the previous decoder held is dropped.
  void setCodec(std::shared_ptr<AVCodecContext> codec);
  // Without a decoder the packet is dropped.
  void decode(const Packet& packet);
  // Every packet of the fragment has been decoded: the pictures still held come out.
  void drain();
  // Drops the pictures held (a seek).
  void flush();

private:
  struct Sent {
    bool show = true;
    std::uint64_t tag = 0;
  };

  void receive();
  // Entries without a picture for the packets to be shown whose time is before `pts`.
  void passBefore(std::int64_t pts);

  Output _output;
  std::shared_ptr<AVCodecContext> _codec;
  // Packets decoded whose picture has not come out, by timestamp.
  std::map<std::int64_t, Sent> _sent;
  std::uint64_t _lastTag = 0;
};

}  // namespace Orvo::CloudArchive
