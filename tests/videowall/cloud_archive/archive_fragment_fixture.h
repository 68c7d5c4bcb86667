#pragma once

#include "videowall/cloud_archive/fragment_index.h"
#include "videowall/utils/media_fixture.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Orvo::CloudArchive::test {

// When the tests' fragments start, in seconds since the epoch.
inline constexpr double kT0 = 1700000000.0;

// A fragment's interval from `start` for `seconds`, both in seconds since the epoch.
inline FragmentInterval interval(double start, double seconds) {
  using std::chrono::microseconds;
  return {microseconds(static_cast<std::int64_t>(std::llround(start * 1e6))),
          microseconds(static_cast<std::int64_t>(std::llround((start + seconds) * 1e6)))};
}

// How a fragment's pictures are encoded: the ffmpeg encoder and the B-frames between reference pictures.
struct VideoEncoding {
  std::string encoder = "libx264";
  int bFrames = 0;
};

// An archive fragment as the cloud keeps one: H.264 (or `video`'s codec) and AAC in MP4, made by ffmpeg,
// with timestamps in seconds since the epoch starting at `start`. Pictures are `size` large at 25 per
// second, a key picture every second.
class ArchiveFragment {
public:
  ArchiveFragment(double start, double seconds, const std::string& size = "160x120", bool audio = true,
                  const VideoEncoding& video = {})
      : file("fragment.mp4", arguments(start, seconds, size, audio, video)) {}

  bool made() const { return file.made(); }
  std::string path() const { return file.path(); }
  QByteArray bytes() const {
    QFile data(QString::fromStdString(file.path()));
    return data.open(QIODevice::ReadOnly) ? data.readAll() : QByteArray();
  }

  // ffprobe's view of the file: one line per entry of `entries` (for example "packet=pts_time") of the
  // selected streams ("v" or "a"), as CSV without section names.
  std::vector<std::string> probe(const QString& streams, const QString& entries) const {
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-select_streams", streams, "-show_entries", entries, "-of",
                              "csv=p=0", QString::fromStdString(file.path())});
    ffprobe.waitForFinished(60000);
    std::vector<std::string> lines;
    for (const QByteArray& line : ffprobe.readAllStandardOutput().split('\n')) {
      // A frame with side data ends its line with a separator.
      QByteArray value = line.trimmed();
      while (value.endsWith(',')) {
        value.chop(1);
      }
      if (!value.isEmpty()) {
        lines.push_back(value.toStdString());
      }
    }
    return lines;
  }

private:
  static std::vector<std::string> arguments(double start, double seconds, const std::string& size, bool audio,
                                            const VideoEncoding& video) {
    const std::string duration = number(seconds);
    std::vector<std::string> all{"-f", "lavfi", "-i", "testsrc2=d=" + duration + ":s=" + size + ":r=25"};
    if (audio) {
      all.insert(all.end(), {"-f", "lavfi", "-i", "sine=d=" + duration + ":r=48000"});
    }
    all.insert(all.end(), {"-c:v", video.encoder, "-preset", "ultrafast", "-g", "25", "-bf",
                           std::to_string(video.bFrames), "-pix_fmt", "yuv420p", "-output_ts_offset", number(start)});
  if (video.encoder == "libx265") {
    all.insert(all.end(), {"-x265-params", "log-level=error", "-tag:v", "hvc1"});
  }
    if (audio) {
      all.insert(all.end(), {"-c:a", "aac", "-shortest"});
    }
    return all;
  }

  static std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
  }

  orvo::desktop::utils::test::MediaFile file;
};

}  // namespace Orvo::CloudArchive::test
