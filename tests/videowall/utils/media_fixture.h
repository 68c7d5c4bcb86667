#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "videowall/utils/av_deleters.h"

struct AVFormatContext;
struct AVStream;

namespace orvo::desktop::utils::test {

// Runs the ffmpeg program with `arguments` (no shell); true when it succeeds.
bool runFfmpeg(const std::vector<std::string>& arguments);

// A media file made by the ffmpeg program in a temporary folder.
class MediaFile {
 public:
  // `arguments`: ffmpeg's arguments between its common options and the output file's name.
  MediaFile(const std::string& fileName, const std::vector<std::string>& arguments);
  bool made() const { return ok; }
  std::string path() const;

 private:
  QTemporaryDir dir;
  std::string name;
  bool ok = false;
};

// A demuxer over a file, handing out its packets in file order.
class Demuxer {
 public:
  explicit Demuxer(const std::string& path);
  bool opened() const { return context != nullptr; }
  // The first stream of the type (AVMEDIA_TYPE_VIDEO or AVMEDIA_TYPE_AUDIO), or null.
  const AVStream* stream(int mediaType) const;
  // The next packet, or an empty pointer at the end.
  std::unique_ptr<AVPacket, AVPacketDeleter> read();

 private:
  std::unique_ptr<AVFormatContext, FormatContextDeleter> context;
};

}  // namespace orvo::desktop::utils::test
