#include "videowall/cloud_archive/segment_demuxer.h"

#include "videowall/cloud_archive/av_seconds.h"
#include "videowall/cloud_archive/sample_claims.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/hwcontext.h>
#include <libavutil/mem.h>
}

namespace Orvo::CloudArchive {

namespace {

constexpr int kIoBufferSize = 32 * 1024;

// Every resource a fragment's bytes name (an MP4 data reference, say) stays closed.
int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

std::shared_ptr<AVCodecContext> openDecoder(const AVStream* stream) {
  const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
  if (decoder == nullptr) {
    return nullptr;
  }
  std::shared_ptr<AVCodecContext> context(avcodec_alloc_context3(decoder), [](AVCodecContext* codec) {
    avcodec_free_context(&codec);
  });
  if (!context || avcodec_parameters_to_context(context.get(), stream->codecpar) < 0) {
    return nullptr;
  }
  if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
    context->thread_count = 1;
    context->thread_type = FF_THREAD_SLICE;
    // Decoding stays in software where the platform's hardware decoder is missing.
    av_hwdevice_ctx_create(&context->hw_device_ctx, AV_HWDEVICE_TYPE_VIDEOTOOLBOX, nullptr, nullptr, 0);
  }
  if (avcodec_open2(context.get(), decoder, nullptr) < 0) {
    return nullptr;
  }
  context->time_base = stream->time_base;
  return context;
}

// The stream whose packets time the seeks: the pictures, as a fragment may store its sound first, or
// the first stream where there are none. The container tells each stream's kind as it opens.
int timedStream(const AVFormatContext* format) {
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
      return static_cast<int>(i);
    }
  }
  return 0;
}

}  // namespace

SegmentDemuxer::~SegmentDemuxer() { close(); }

void SegmentDemuxer::setBytes(QByteArray bytes) {
  _bytes = std::move(bytes);
  _readPosition = 0;
}

bool SegmentDemuxer::openFormat(QByteArray bytes) {
  close();
  setBytes(std::move(bytes));
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
  if (buffer == nullptr) {
    return false;
  }
  _io = avio_alloc_context(buffer, kIoBufferSize, 0, this, &SegmentDemuxer::readPacket, nullptr, &SegmentDemuxer::seek);
  if (_io == nullptr) {
    av_free(buffer);
    return false;
  }
  AVFormatContext* format = avformat_alloc_context();
  if (format == nullptr) {
    close();
    return false;
  }
  format->pb = _io;
  format->flags |= AVFMT_FLAG_CUSTOM_IO;
  format->io_open = &refuseNestedOpen;
  format->interrupt_callback = {&SegmentDemuxer::interrupted, this};
  // The MP4 demuxer, never one the bytes choose: probed, a manifest or a playlist would be opened by a
  // demuxer that fetches what it names.
  static const AVInputFormat* const mp4 = av_find_input_format("mp4");
  // avformat_open_input frees the context on failure.
  if (mp4 == nullptr || avformat_open_input(&format, nullptr, mp4, nullptr) < 0) {
    close();
    return false;
  }
  _format.reset(format);
  return true;
}

bool SegmentDemuxer::open(QByteArray bytes) {
  close();
  // FFmpeg sizes its tables by what the boxes claim, before it reads what follows them.
  if (!samplesFitMediaData(bytes)) {
    return false;
  }
  // A pass of its own over the bytes, ended before this demuxer opens them: two open at once would
  // hold two indexes of the fragment.
  std::optional<std::vector<Timing>> shown = readShownOrder(bytes);
  if (!shown || !openFormat(std::move(bytes))) {
    return false;
  }
  if (avformat_find_stream_info(_format.get(), nullptr) < 0) {
    close();
    return false;
  }
  for (unsigned i = 0; i < _format->nb_streams; ++i) {
    const AVMediaType type = _format->streams[i]->codecpar->codec_type;
    if (type == AVMEDIA_TYPE_VIDEO && _videoStream < 0) {
      _videoStream = static_cast<int>(i);
    } else if (type == AVMEDIA_TYPE_AUDIO && _audioStream < 0) {
      _audioStream = static_cast<int>(i);
    }
  }
  if (_videoStream >= 0) {
    _videoCodec = openDecoder(_format->streams[_videoStream]);
    if (!_videoCodec) {
      close();
      return false;
    }
  }
  if (_audioStream >= 0) {
    _audioCodec = openDecoder(_format->streams[_audioStream]);
    if (!_audioCodec) {
      close();
      return false;
    }
  }
  _timedStream = timedStream(_format.get());
  _shownOrder = std::move(*shown);
  return true;
}

void SegmentDemuxer::close() {
  // The context first: it reads through the I/O context, which is ours to free after it.
  _format.reset();
  if (_io != nullptr) {
    // The demuxer may have replaced the buffer; the context's current one is ours to free.
    av_freep(&_io->buffer);
    avio_context_free(&_io);
  }
  _videoCodec.reset();
  _audioCodec.reset();
  _videoStream = -1;
  _audioStream = -1;
  _timedStream = 0;
  _shownOrder.clear();
  _bytes = QByteArray();
  _readPosition = 0;
}

std::optional<std::vector<SegmentDemuxer::Timing>> SegmentDemuxer::readShownOrder(QByteArray bytes) const {
  // A demuxer of its own reads the bytes through, so that the fragment's is read from its first packet.
  SegmentDemuxer reader(_stop);
  if (!reader.openFormat(std::move(bytes))) {
    return std::nullopt;
  }
  const int stream = timedStream(reader.format());
  std::vector<Timing> shown;
  std::unique_ptr<AVPacket, orvo::desktop::utils::AVPacketDeleter> packet(av_packet_alloc());
  while (packet && av_read_frame(reader.format(), packet.get()) >= 0) {
    const std::int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    const std::int64_t dts = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
    if (packet->stream_index == stream && pts != AV_NOPTS_VALUE) {
      shown.push_back({pts, dts});
    }
    av_packet_unref(packet.get());
  }
  std::sort(shown.begin(), shown.end(), [](const Timing& a, const Timing& b) { return a.pts < b.pts; });
  return shown;
}

SegmentDemuxer::Entry SegmentDemuxer::seekToEntry(std::int64_t target, bool previousFrame,
                                                  const FragmentInterval& interval) {
  const std::vector<Timing>& shown = _shownOrder;
  if (_format == nullptr || shown.empty()) {
    spdlog::critical("Entry not found. Need to go to previous segment");
    return {};
  }
  AVStream* stream = _format->streams[_timedStream];
  const AVRational timeBase = stream->time_base;
  const AVRational micro{1, 1000000};
  // A seek is held within the pictures. A step back is not: from past the last picture (a fragment's
  // interval reaches a little into the next one's) the last picture is the one before, not the one
  // before that.
  if (!previousFrame) {
    // The last picture stays on screen as long as the one before it did.
    const std::int64_t lastShownUntil =
        shown.back().pts + (shown.size() > 1 ? shown.back().pts - shown[shown.size() - 2].pts : 0);
    if (av_rescale_q(target, micro, timeBase) >= lastShownUntil && shown.size() > 1) {
      return {Entry::Kind::AfterLastFrame, 0};
    }
    target = std::clamp(target, av_rescale_q(shown.front().pts, timeBase, micro),
                        av_rescale_q(shown.back().pts, timeBase, micro));
  }
  const std::int64_t ts = av_rescale_q(target, micro, timeBase);
  // The first packet shown after ts, or for a step back at or after it; the clamp keeps one before it.
  const auto after =
      previousFrame
          ? std::lower_bound(shown.begin(), shown.end(), ts,
                             [](const Timing& timing, std::int64_t time) { return timing.pts < time; })
          : std::upper_bound(shown.begin(), shown.end(), ts,
                             [](std::int64_t time, const Timing& timing) { return time < timing.pts; });
  if (after == shown.begin()) {
    return {Entry::Kind::FirstFrame, 0};
  }
  const auto entry = std::prev(after);
  spdlog::critical("first frame pts={}", seconds(timeBase, shown.front().pts));
  spdlog::critical("last frame pts={}", seconds(timeBase, shown.back().pts));
  const double lower = static_cast<double>(interval.lower().count()) / 1e6;
  const double upper = static_cast<double>(interval.upper().count()) / 1e6;
  const double startTime = stream->start_time == AV_NOPTS_VALUE ? 0.0 : seconds(timeBase, stream->start_time);
  const double duration = stream->duration == AV_NOPTS_VALUE ? 0.0 : seconds(timeBase, stream->duration);
  const auto position = static_cast<std::int64_t>(seconds(timeBase, entry->pts) * 1000000.0);
  spdlog::critical("Entry found pts={}, ival_lower={} ival_upper={} start_time={} duration={}", position / 1e6, lower,
                   upper, startTime, duration);
  // The index is by decoding time: the key packet at or before this one's leads to it.
  avformat_seek_file(_format.get(), _timedStream, std::numeric_limits<std::int64_t>::min(), entry->dts, entry->dts, 0);
  return {Entry::Kind::Found, position};
}

int SegmentDemuxer::readPacket(void* opaque, std::uint8_t* buffer, int size) {
  auto* self = static_cast<SegmentDemuxer*>(opaque);
  if (interrupted(opaque) != 0) {
    return AVERROR_EXIT;
  }
  const std::int64_t available = self->_bytes.size() - self->_readPosition;
  const std::int64_t n = std::min<std::int64_t>(available, size);
  if (n < 1 || self->_readPosition < 0) {
    return AVERROR_EOF;
  }
  std::memcpy(buffer, self->_bytes.constData() + self->_readPosition, static_cast<std::size_t>(n));
  self->_readPosition += n;
  return static_cast<int>(n);
}

int SegmentDemuxer::interrupted(void* opaque) {
  const auto* self = static_cast<const SegmentDemuxer*>(opaque);
  return self->_stop != nullptr && self->_stop->load() ? 1 : 0;
}

std::int64_t SegmentDemuxer::seek(void* opaque, std::int64_t offset, int whence) {
  auto* self = static_cast<SegmentDemuxer*>(opaque);
  const std::int64_t size = self->_bytes.size();
  std::int64_t base = 0;
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
      return size;
    case SEEK_SET:
      base = 0;
      break;
    case SEEK_CUR:
      base = self->_readPosition;
      break;
    case SEEK_END:
      base = size;
      break;
    default:
      return AVERROR(EINVAL);
  }
  std::int64_t target = 0;
  if (__builtin_add_overflow(base, offset, &target) || target < 0) {
    return AVERROR(EINVAL);
  }
  self->_readPosition = target;
  return target;
}

}  // namespace Orvo::CloudArchive
