/*
 * Turns queued packets into timed frames: push fills the packet queue from the caller's thread,
 * and the worker started by init pops, decodes and hands the frames to the sink. While the sink's
 * queue is full the worker waits there, so the packet queue fills up and the caller of push waits
 * in turn. Closing the packet queue is the stop signal, given by the destructor or by the worker
 * itself after a decoding error.
 */
#include "videowall/utils/audio/decoder_impl.h"

#include <spdlog/spdlog.h>

#include "init_logger.h"
#include "videowall/utils/audio/sink.h"
#include "videowall/utils/ffmpeg_err2str.h"
#include "videowall/utils/frame_stamped.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace orvo::desktop::utils::audio {

DecoderImpl::DecoderImpl() : logger(::desktop::videowall::namedLogger("audio_decoder")) {}

DecoderImpl::~DecoderImpl() {
  // The order matters: closing the queue lets the worker leave pop, and the context may be freed
  // only after the join, as the worker uses it until then.
  packets.close();
  if (worker.joinable()) {
    worker.join();
  }
  avcodec_free_context(&context);
}

bool DecoderImpl::init(const AVStream* stream, std::shared_ptr<audio::Sink> audioSink) {
  // A repeated call changes nothing; the stream and sink passed with it are ignored.
  if (inited) {
    logger->info("{}: Decoder is already inited", "init");
    return true;
  }
  if (stream == nullptr) {
    logger->error("{}: Stream is not set", "init");
    return false;
  }
  if (!audioSink) {
    logger->error("{}: Sink is not set", "init");
    return false;
  }
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (codec == nullptr) {
    logger->error("{}: Codec not found for codecId: {}", "init", avcodec_get_name(stream->codecpar->codec_id));
    return false;
  }
  AVCodecContext* created = avcodec_alloc_context3(codec);
  if (created == nullptr) {
    logger->error("{}: Codec context allocation failed", "init");
    return false;
  }
  created->flags |= AV_CODEC_FLAG_LOW_DELAY;
  int result = avcodec_parameters_to_context(created, stream->codecpar);
  if (result < 0) {
    logger->error("{}: Can not fill the codec context with codec params {}", "init", ffmpeg_err2str(result));
    avcodec_free_context(&created);
    return false;
  }
  result = avcodec_open2(created, codec, nullptr);
  if (result < 0) {
    logger->error("{}: Codec context initialization failed: {}", "init", ffmpeg_err2str(result));
    avcodec_free_context(&created);
    return false;
  }
  // Members are set only once the codec is open, so an init that failed before can be tried again.
  // The worker starts after them because it reads all three without a lock.
  timeBase = stream->time_base;
  sink = std::move(audioSink);
  context = created;
  worker = std::thread([this] { run(); });
  inited = true;
  return true;
}

bool DecoderImpl::push(std::unique_ptr<AVPacket, AVPacketDeleter> packet) {
  if (packets.isClosed()) {
    return false;
  }
  packets.push(std::move(packet));
  return true;
}

void DecoderImpl::run() {
  while (true) {
    std::unique_ptr<AVPacket, AVPacketDeleter> packet = packets.pop();
    if (!packet) {
      return;
    }
    const int result = decode(packet.get());
    packet.reset();
    // EAGAIN is the normal end of a packet: the codec wants more input. After any other error the
    // queue is closed, so that push returns false instead of filling a queue nobody empties.
    if (result < 0 && result != AVERROR(EAGAIN)) {
      packets.close();
      return;
    }
  }
}

int DecoderImpl::decode(const AVPacket* packet) {
  int result = avcodec_send_packet(context, packet);
  // The codec did not take this packet; run frees it and goes on with the next.
  if (result == AVERROR(EAGAIN)) {
    return result;
  }
  if (result < 0) {
    logger->warn("{}: avcodec_send_packet failed: {}", "decode", ffmpeg_err2str(result));
    return result;
  }
  // With a time base of 1/8000, a pts of 16000 is 2.0 s; two frames of 160 samples at 8000 Hz in
  // that packet are stamped 2.0 and 2.02.
  const double packetTime = static_cast<double>(packet->pts) * av_q2d(timeBase);
  // Later frames of the same packet follow the samples of the frames before them.
  double offsetSeconds = 0.0;
  while (true) {
    // A new frame each time round, because the sink takes ownership of the last one.
    std::unique_ptr<AVFrame, AVFrameDeleter> frame(av_frame_alloc());
    if (!frame) {
      return AVERROR(ENOMEM);
    }
    result = avcodec_receive_frame(context, frame.get());
    if (result < 0) {
      break;
    }
    const double frameTime = packetTime + offsetSeconds;
    if (frame->sample_rate > 0) {
      offsetSeconds += static_cast<double>(frame->nb_samples) / frame->sample_rate;
    }
    sink->push(FrameStamped{std::move(frame), frameTime});
  }
  if (result != AVERROR(EAGAIN)) {
    logger->warn("{}: avcodec_receive_frame failed: {}", "decode", ffmpeg_err2str(result));
  }
  return result;
}

}  // namespace orvo::desktop::utils::audio
