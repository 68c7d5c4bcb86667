#pragma once

#include <QByteArray>

#include <cstdint>
#include <memory>

struct AVCodecContext;
struct AVFormatContext;
struct AVIOContext;

namespace Orvo::CloudArchive {

// Demuxes one downloaded fragment straight from its bytes: the container is found by probing, and the
// first video and first audio stream get a decoder each. Used by the read thread alone.
class SegmentDemuxer {
public:
  SegmentDemuxer() = default;
  ~SegmentDemuxer();
  SegmentDemuxer(const SegmentDemuxer&) = delete;
  SegmentDemuxer& operator=(const SegmentDemuxer&) = delete;

  // Opens the fragment and its decoders; false when any step fails (the demuxer is then closed).
  bool open(QByteArray bytes);
  void close();

  AVFormatContext* format() const { return _format; }
  int videoStream() const { return _videoStream; }
  int audioStream() const { return _audioStream; }
  const std::shared_ptr<AVCodecContext>& videoCodec() const { return _videoCodec; }
  const std::shared_ptr<AVCodecContext>& audioCodec() const { return _audioCodec; }

  // The demuxer's I/O over the bytes. Reads stop at the end of the bytes; a seek to a negative or
  // unrepresentable position fails with AVERROR(EINVAL), one past the end reads as end of file.
  static int readPacket(void* opaque, std::uint8_t* buffer, int size);
  static std::int64_t seek(void* opaque, std::int64_t offset, int whence);

  // The bytes being demuxed, for the I/O callbacks and for tests.
  void setBytes(QByteArray bytes);
  std::int64_t readPosition() const { return _readPosition; }

private:
  QByteArray _bytes;
  std::int64_t _readPosition = 0;
  AVIOContext* _io = nullptr;
  AVFormatContext* _format = nullptr;
  int _videoStream = -1;
  int _audioStream = -1;
  std::shared_ptr<AVCodecContext> _videoCodec;
  std::shared_ptr<AVCodecContext> _audioCodec;
};

}  // namespace Orvo::CloudArchive
