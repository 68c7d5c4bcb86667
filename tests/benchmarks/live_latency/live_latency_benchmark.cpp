// Glass-to-glass latency of the program's live cells against GStreamer receiving the same cameras.
//   live_latency_benchmark [--smoke]
//
// The cameras send an H.264 file whose pictures carry their numbers (frame_stamp.h) at the file's own
// pace, and tell when they start it (tests/support/python/paced_file.py): a picture was sent at that
// start plus its number's share of the frame rate. A picture's latency is the time from then to the
// moment it reaches the end of a path: the cell's sink (the program's WebRTC and RTSP cells, as the
// wall plays them), or the sink after the reference's decoder (stamp_receiver.py). For each path at
// N = 1 and 16 cells of 1080p30: the median and the 95th percentile over the window, against the
// reference's at the same N. With --smoke: one cell of 320x180, a window of a second, no goal.

#include "frame_stamp.h"
#include "live_run_support.h"
#include "rtsp_cells.h"
#include "stamp_receivers.h"
#include "webrtc_cells.h"

#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>
#include <QVideoFrame>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace desktop::videowall::benchmark {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The window opens after five seconds: the pictures a stream piles up as it starts are gone by then
// from the cells (which drop what is late) and from the reference (which only decodes faster than
// they come, and on a loaded machine took seconds to catch up 16 streams).
const LiveSetup kFull{1920, 1080, 30, {1, 16}, 5000ms, 5000ms};
// The smoke run's window also opens past the stream's first key-frame interval, whose pictures can
// be grey (no stamp to read).
const LiveSetup kSmoke{320, 180, 32, {1}, 2000ms, 1000ms};

constexpr auto kStartTimeout = 30s;
constexpr double kGoalMilliseconds = 10;

// A live path of the program, its cameras, and its reference.
struct LatencyPath {
  QString name;
  QString reference;
  std::unique_ptr<Cells> cells;
  // The (camera, start) each camera told so far, in the order told (paced_file.py).
  std::function<std::vector<std::pair<QString, long long>>()> fileStarts;
  // stamp_receiver.py's arguments after the row, for count streams.
  std::function<QStringList(int count)> referenceArguments;
  // The camera of the reference's stream (from 0).
  std::function<QString(std::size_t stream)> referenceCamera;
};

std::vector<std::pair<QString, long long>> startsOf(const std::vector<QJsonObject>& events, const QString& key) {
  std::vector<std::pair<QString, long long>> starts;
  for (const QJsonObject& event : events) {
    starts.emplace_back(event.value(key).toString(), event.value("start").toInteger());
  }
  return starts;
}

LatencyPath webrtcPath(const QString& file) {
  auto cells = std::make_unique<WebrtcCells>(file);
  auto& cloud = cells->cloud();
  return {QStringLiteral("WebRTC"), QStringLiteral("webrtcbin ! rtph264depay ! avdec_h264"), std::move(cells),
          [&cloud] { return startsOf(cloud.events(QStringLiteral("file_start")), QStringLiteral("channel")); },
          [&cloud](int count) {
            return QStringList{QStringLiteral("webrtc"), QString::fromStdString(cloud.address()), QString::number(count)};
          },
          [](std::size_t stream) { return QStringLiteral("reference-channel-%1").arg(stream + 1); }};
}

LatencyPath rtspPath(const QString& file) {
  auto cells = std::make_unique<RtspCells>(file);
  auto& server = cells->server();
  return {QStringLiteral("RTSP"), QStringLiteral("rtspsrc latency=0 ! rtph264depay ! avdec_h264"), std::move(cells),
          [&server] { return startsOf(server.events(QStringLiteral("file_start")), QStringLiteral("path")); },
          [&server](int count) {
            return QStringList{QStringLiteral("rtsp"), QString::fromStdString(server.url("/file")), QString::number(count)};
          },
          [](std::size_t stream) { return QStringLiteral("/file/%1").arg(stream + 1); }};
}

// The pictures that reached the end of a path while counting, with their stamps, turned into
// latencies once the cameras' starts are known.
class Tally {
public:
  Tally(const LatencyPath& path, std::function<QString(std::size_t stream)> cameraOf)
      : _path(path), _cameraOf(std::move(cameraOf)), _startsBefore(path.fileStarts().size()) {}

  void arrived(std::size_t stream, std::chrono::nanoseconds at, QByteArrayView lumaRow) {
    ++_arrived[stream];
    if (!_counting) {
      return;
    }
    const std::optional<long long> number = FrameStamp::read(lumaRow);
    if (!number) {
      ++_unreadable;
      return;
    }
    _pictures.push_back({stream, at.count(), *number});
  }

  std::size_t streamsShowing() const { return _arrived.size(); }
  void startCounting() { _counting = true; }
  void stopCounting() { _counting = false; }
  int unreadable() const { return _unreadable; }

  // Each counted picture's latency in milliseconds, and the streams that gave none; a stream whose
  // camera told no start since the tally began gives none.
  std::pair<std::vector<double>, int> latencies(std::size_t streams) const {
    std::map<QString, long long> starts;
    const auto told = _path.fileStarts();
    for (std::size_t index = _startsBefore; index < told.size(); ++index) {
      if (starts.contains(told[index].first)) {
        spdlog::warn("camera {} moved its start: its pictures before are counted from the new one",
                     told[index].first.toStdString());
      }
      starts[told[index].first] = told[index].second;
    }
    std::vector<double> latencies;
    std::vector<bool> gave(streams, false);
    for (const Picture& picture : _pictures) {
      const auto start = starts.find(_cameraOf(picture.stream));
      if (start == starts.end() || picture.stream >= streams) {
        continue;
      }
      const double sent = static_cast<double>(start->second) + static_cast<double>(picture.number) * 1e9 / kFrameRate;
      latencies.push_back((static_cast<double>(picture.at) - sent) / 1e6);
      gave[picture.stream] = true;
    }
    return {latencies, static_cast<int>(std::ranges::count(gave, false))};
  }

private:
  struct Picture {
    std::size_t stream;
    long long at;
    long long number;
  };

  const LatencyPath& _path;
  std::function<QString(std::size_t)> _cameraOf;
  std::size_t _startsBefore;
  bool _counting = false;
  std::map<std::size_t, long long> _arrived;
  std::vector<Picture> _pictures;
  int _unreadable = 0;
};

// The q-quantile of values (nearest rank).
double quantile(std::vector<double> values, double q) {
  std::ranges::sort(values);
  const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(values.size())));
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

struct Figures {
  double median;
  double percentile95;
  std::size_t pictures;
};

// Counts the tally over the window once every stream shows and has warmed up.
std::optional<Figures> measure(Tally& tally, int count, const LiveSetup& setup, const std::function<bool()>& failed,
                               const QString& what) {
  if (!runUntil([&] { return tally.streamsShowing() == static_cast<std::size_t>(count) || failed(); },
                kStartTimeout) ||
      failed()) {
    spdlog::error("not every one of {} streams of {} showed a picture", count, what.toStdString());
    return std::nullopt;
  }
  runFor(setup.warmUp);
  tally.startCounting();
  runFor(setup.window);
  tally.stopCounting();
  const auto [latencies, silent] = tally.latencies(static_cast<std::size_t>(count));
  if (silent > 0 || latencies.empty()) {
    spdlog::error("{} of {} streams of {} gave no stamped picture in the window", silent, count, what.toStdString());
    return std::nullopt;
  }
  if (tally.unreadable() > 0) {
    spdlog::warn("{} pictures of {} had no readable stamp", tally.unreadable(), what.toStdString());
  }
  return Figures{quantile(latencies, 0.5), quantile(latencies, 0.95), latencies.size()};
}

void printFigures(const QString& row, const QString& reference, double ours, double theirs, bool smoke) {
  printRow(QStringLiteral("%1 (%2: the same)").arg(row, reference), ours, theirs, QStringLiteral("ms"),
           theirs > 0 ? std::optional(ours / theirs) : std::nullopt,
           QStringLiteral("<= %1 + %2 ms").arg(reference).arg(kGoalMilliseconds),
           smoke ? std::nullopt : std::optional(ours <= theirs + kGoalMilliseconds));
}

bool runPath(LatencyPath& path, const LiveSetup& setup, bool smoke) {
  const QString size = QStringLiteral("%1p%2").arg(setup.height).arg(kFrameRate);
  const int row = FrameStamp::row(setup.width, setup.height);
  for (const int count : setup.counts) {
    Cells& cells = *path.cells;
    Tally ours(path, [&cells](std::size_t cell) { return cells.cameraOf(cell); });
    cells.watchFrames([&ours](std::size_t cell, const QVideoFrame& frame) {
      const auto at = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch());
      ours.arrived(cell, at, FrameStamp::lumaRow(frame));
    });
    if (!cells.open(count)) {
      spdlog::error("the program made no player");
      return false;
    }
    const std::optional<Figures> program = measure(ours, count, setup, [] { return false; }, path.name + " cells");
    cells.watchFrames({});
    if (!cells.close() || !program) {
      spdlog::error("the {} cells did not play or close", path.name.toStdString());
      return false;
    }

    Tally theirs(path, path.referenceCamera);
    std::optional<Figures> reference;
    {
      StampReceivers receivers(QStringList{QString::number(row)} + path.referenceArguments(count),
                               [&theirs](std::size_t stream, std::chrono::nanoseconds at, QByteArrayView lumaRow) {
                                 theirs.arrived(stream, at, lumaRow);
                               });
      reference = measure(theirs, count, setup, [&receivers] { return receivers.ended(); }, path.reference);
    }
    // The reference's streams end as the cells' do; waiting for the cells' streams to be gone waits
    // for these too.
    if (!cells.close() || !reference) {
      return false;
    }
    spdlog::info("{} N = {}: ours {} pictures, median {:.1f} ms, 95% {:.1f} ms; {} {} pictures, median {:.1f} ms, "
                 "95% {:.1f} ms",
                 path.name.toStdString(), count, program->pictures, program->median, program->percentile95,
                 path.reference.toStdString(), reference->pictures, reference->median, reference->percentile95);
    const QString what = QStringLiteral("%1 live %2, N=%3: glass-to-glass latency").arg(path.name, size).arg(count);
    printFigures(what + QStringLiteral(", median"), path.reference, program->median, reference->median, smoke);
    printFigures(what + QStringLiteral(", 95th percentile"), path.reference, program->percentile95,
                 reference->percentile95, smoke);
  }
  return true;
}

int run(bool smoke) {
  const LiveSetup& setup = smoke ? kSmoke : kFull;
  QTemporaryDir media;
  const QString file = media.filePath(QStringLiteral("camera.mp4"));
  if (!media.isValid() ||
      !makeCameraFile(file, setup.width, setup.height, setup.seconds, FrameStamp::ffmpegFilter(setup.width))) {
    spdlog::error("ffmpeg could not make the camera's file");
    return 1;
  }
  for (const auto& makePath : {webrtcPath, rtspPath}) {
    LatencyPath path = makePath(file);
    if (!runPath(path, setup, smoke)) {
      return 1;
    }
  }
  return 0;
}

}  // namespace
}  // namespace desktop::videowall::benchmark

int main(int argc, char** argv) {
  return desktop::videowall::benchmark::runBenchmark(argc, argv, desktop::videowall::benchmark::run);
}
