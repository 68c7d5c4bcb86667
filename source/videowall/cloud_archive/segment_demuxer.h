#pragma once

#include "videowall/cloud_archive/fragment_index.h"
#include "videowall/utils/av_deleters.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVIOContext;

namespace Orvo::CloudArchive {

// Demuxes one downloaded fragment straight from its bytes: the bytes are MP4 or no fragment, and the
// first video and first audio stream get a decoder each. A fragment's bytes come from outside: they
// never choose the demuxer, and nothing they name (a file, an address) is opened. Used by the read
// thread alone.
class SegmentDemuxer {
public:
  // Once `stop` is set, every read fails and the demuxer's work ends.
  explicit SegmentDemuxer(const std::atomic<bool>* stop = nullptr) : _stop(stop) {}
  ~SegmentDemuxer();
  SegmentDemuxer(const SegmentDemuxer&) = delete;
  SegmentDemuxer& operator=(const SegmentDemuxer&) = delete;

  // Opens the fragment and its decoders and reads when each picture is shown; false
  // when any step fails (the demuxer is then closed).
  bool open(QByteArray bytes);
  void close();

  // Where a seek in the open fragment lands: the picture shown at or before the target (a packet of the
  // first stream where there are no pictures), or why there is none.
  struct Entry {
    enum class Kind {
      Found,
      // A step back from the fragment's first picture: the previous fragment has the picture.
      FirstFrame,
      // A seek past the time the last picture is shown (its interval reaches into the next fragment's):
      // the next fragment has the picture.
      AfterLastFrame,
      NotFound,
    };
    Kind kind = Kind::NotFound;
    // Microseconds since the epoch, truncated.
    std::int64_t position = 0;
  };
  // Seeks to the packet shown at or before `target` (microseconds, held up to the first packet; past the
  // last picture's time, as long again as the one before it, nothing is sought);
  // with `previousFrame`, to the one shown before a target that is itself a packet's time. Reading then
  // goes on from the key packet at or before it in decoding order. `interval` is the fragment's, for the
  // log.
  Entry seekToEntry(std::int64_t target, bool previousFrame, const FragmentInterval& interval);

  AVFormatContext* format() const { return _format.get(); }
  int videoStream() const { return _videoStream; }
  int audioStream() const { return _audioStream; }
  const std::shared_ptr<AVCodecContext>& videoCodec() const { return _videoCodec; }
  const std::shared_ptr<AVCodecContext>& audioCodec() const { return _audioCodec; }

  // The demuxer's I/O over the bytes. Reads stop at the end of the bytes; a seek to a negative or
  // unrepresentable position fails with AVERROR(EINVAL), one past the end reads as end of file.
  static int readPacket(void* opaque, std::uint8_t* buffer, int size);
  // FFmpeg's interrupt callback: true once the stop is set.
  static int interrupted(void* opaque);
  static std::int64_t seek(void* opaque, std::int64_t offset, int whence);

  // The bytes being demuxed, for the I/O callbacks and for tests.
  void setBytes(QByteArray bytes);
  std::int64_t readPosition() const { return _readPosition; }

private:
  // A packet of the timed stream: when it is shown and when it is decoded (stream time base).
  struct Timing {
    std::int64_t pts = 0;
    std::int64_t dts = 0;
  };
  // Opens the container over the bytes, without looking into its streams.
  bool openFormat(QByteArray bytes);
  // The timed stream's packets of the bytes in the order they are shown, read by a demuxer of their
  // own; nothing when the bytes do not open. The index holds decoding times, which B-frames set apart
  // from the times shown.
  std::optional<std::vector<Timing>> readShownOrder(QByteArray bytes) const;

  const std::atomic<bool>* _stop;
  QByteArray _bytes;
  std::int64_t _readPosition = 0;
  AVIOContext* _io = nullptr;
  std::unique_ptr<AVFormatContext, orvo::desktop::utils::FormatContextDeleter> _format;
  int _videoStream = -1;
  int _audioStream = -1;
  // The stream whose packets seeks land on: the video stream, or the first one without it.
  int _timedStream = 0;
  std::shared_ptr<AVCodecContext> _videoCodec;
  std::shared_ptr<AVCodecContext> _audioCodec;
  // The timed stream's packets in the order they are shown.
  std::vector<Timing> _shownOrder;
};

}  // namespace Orvo::CloudArchive
