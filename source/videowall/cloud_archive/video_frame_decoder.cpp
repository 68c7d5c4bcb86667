#include "videowall/cloud_archive/video_frame_decoder.h"

#include "videowall/cloud_archive/av_seconds.h"

#include <QDebug>

#include <limits>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace Orvo::CloudArchive {

VideoFrameDecoder::VideoFrameDecoder(Output output) : _output(std::move(output)) {}

void VideoFrameDecoder::setCodec(std::shared_ptr<AVCodecContext> codec) {
  _codec = std::move(codec);
  _sent.clear();
}

void VideoFrameDecoder::decode(const Packet& packet) {
  if (!_codec) {
    return;
  }
  _lastTag = packet.tag;
  if (packet.packet->pts != AV_NOPTS_VALUE) {
    _sent.insert_or_assign(packet.packet->pts, Sent{packet.show, packet.tag});
  }
  // A packet the decoder refuses leaves its time to be passed without a picture.
  if (avcodec_send_packet(_codec.get(), packet.packet.get()) < 0) {
    qWarning() << "failed to decode frame";
    return;
  }
  receive();
}

void VideoFrameDecoder::drain() {
  if (!_codec) {
    return;
  }
  if (avcodec_send_packet(_codec.get(), nullptr) >= 0) {
    receive();
  }
  passBefore(std::numeric_limits<std::int64_t>::max());
  // Ready for packets again, should the fragment be read once more.
  avcodec_flush_buffers(_codec.get());
}

void VideoFrameDecoder::flush() {
  if (_codec) {
    avcodec_flush_buffers(_codec.get());
  }
  _sent.clear();
}

void VideoFrameDecoder::receive() {
  while (true) {
    std::unique_ptr<AVFrame, orvo::desktop::utils::AVFrameDeleter> frame(av_frame_alloc());
    const int result = avcodec_receive_frame(_codec.get(), frame.get());
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
      return;
    }
    if (result < 0) {
      qWarning() << "failed to decode frame";
      return;
    }
    const std::int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) {
      continue;
    }
    // Pictures come out in time order: a packet before this one whose picture has not come never will.
    passBefore(pts);
    Sent sent{true, _lastTag};
    if (const auto found = _sent.find(pts); found != _sent.end()) {
      sent = found->second;
      _sent.erase(found);
    }
    if (sent.show) {
      _output(Frame{std::move(frame), seconds(_codec->time_base, pts), 0, sent.tag});
    }
  }
}

void VideoFrameDecoder::passBefore(std::int64_t pts) {
  for (auto it = _sent.begin(); it != _sent.end() && it->first < pts; it = _sent.erase(it)) {
    if (it->second.show) {
      _output(Frame{nullptr, seconds(_codec->time_base, it->first), 0, it->second.tag});
    }
  }
}

}  // namespace Orvo::CloudArchive
