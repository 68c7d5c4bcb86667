// Latency of the program's live cells against GStreamer receiving the same cameras, from the sender's
// clock to the cell's video sink and to the screen a person looks at.
//   live_latency_benchmark [--smoke]     on an X server without a window manager, whose screen it uses
//
// The cameras send an H.264 file whose pictures carry their numbers (frame_stamp.h) at the file's own
// pace, and tell when they start it (tests/support/python/paced_file.py): a picture was sent at that
// start plus its number's share of the frame rate. A picture's latency is the time from then to the
// moment it reaches the end of a path:
//  - the video sink: the cell's (the program's WebRTC and RTSP cells, as the wall plays them), or the
//    sink after the reference's decoder (stamp_receiver.py);
//  - the screen: the cells drawn by VideoOutputs in a window (screen_grid.h), or the reference's
//    pictures shown by ximagesink in X windows at the same places and size; the X server's pixels are
//    read over and over (screen_stamps.py), and a picture reached the screen at the first read that
//    shows it.
// The RTSP path runs twice: cameras of video alone, and cameras that send a tone beside it.
// For each path and end at N = 1 and 16 cells of 1080p30: the median and the 95th percentile over the
// window, against the reference's at the same N and end. With --smoke: one cell of 320x180, a window
// of a second, no goal.

#include "frame_stamp.h"
#include "live_run_support.h"
#include "rtsp_cells.h"
#include "screen_grid.h"
#include "stamp_receivers.h"
#include "videowall/configuration/configuration.h"
#include "videowall/services/rtsp_service/rtsp_stream_impl.h"
#include "webrtc_cells.h"

#include <QJsonObject>
#include <QRect>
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
#include <set>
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
// At the sink, over the reference's.
constexpr double kSinkGoalMilliseconds = 10;
// On the screen: within one picture's time of the reference.
constexpr double kScreenGoalMilliseconds = 1000.0 / kFrameRate;

// A live path of the program, its cameras, and its references at the sink and on the screen.
struct LatencyPath {
  QString name;
  QString reference;
  QString screenReference;
  std::unique_ptr<Cells> cells;
  // The (camera, start) each camera told so far, in the order told (paced_file.py).
  std::function<std::vector<std::pair<QString, long long>>()> fileStarts;
  // stamp_receiver.py's arguments after the row, for count streams.
  std::function<QStringList(int count)> referenceArguments;
  // The camera of the reference's stream (from 0).
  std::function<QString(std::size_t stream)> referenceCamera;
  // Milliseconds the cells' pictures are meant to be shown after the reference's, beyond the goals' margins.
  double planned = 0.0;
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
  return {QStringLiteral("WebRTC"), QStringLiteral("webrtcbin ! rtph264depay ! avdec_h264"),
          QStringLiteral("webrtcbin ! rtph264depay ! avdec_h264 ! videoscale ! videoconvert ! ximagesink"),
          std::move(cells),
          [&cloud] { return startsOf(cloud.events(QStringLiteral("file_start")), QStringLiteral("channel")); },
          [&cloud](int count) {
            return QStringList{QStringLiteral("webrtc"), QString::fromStdString(cloud.address()), QString::number(count)};
          },
          [](std::size_t stream) { return QStringLiteral("reference-channel-%1").arg(stream + 1); }};
}

// The RTSP cameras: video only, or with a tone beside it (which the cells play as the program does, on an
// output without a device; the references take the video alone).
LatencyPath rtspPath(const QString& file, RtspCells::Sound sound) {
  auto cells = std::make_unique<RtspCells>(file, sound);
  auto& server = cells->server();
  const QString mount = cells->mount();
  return {sound == RtspCells::Sound::kTone ? QStringLiteral("RTSP with sound") : QStringLiteral("RTSP"),
          QStringLiteral("rtspsrc latency=0 ! rtph264depay ! avdec_h264"),
          QStringLiteral("rtspsrc latency=0 ! rtph264depay ! avdec_h264 ! videoscale ! videoconvert ! ximagesink"),
          std::move(cells),
          [&server] { return startsOf(server.events(QStringLiteral("file_start")), QStringLiteral("path")); },
          [&server, mount](int count) {
            return QStringList{QStringLiteral("rtsp"), QString::fromStdString(server.url(mount.toStdString())),
                               QString::number(count)};
          },
          [mount](std::size_t stream) { return QStringLiteral("%1/%2").arg(mount).arg(stream + 1); },
          // A stream with sound shows its pictures the margin its sound is played with after they arrive.
          sound == RtspCells::Sound::kTone ? rtsp::StreamImpl::kSoundMarginSeconds * 1000.0 : 0.0};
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
    // A picture counts once, when it first reached the end: the screen's pixels can change again
    // while they show the same picture (one drawn in parts).
    if (!_seen.emplace(stream, *number).second) {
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
  std::set<std::pair<std::size_t, long long>> _seen;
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

void printFigures(const QString& row, const QString& reference, double ours, double theirs, double margin,
                  const QString& goal, bool smoke) {
  printRow(QStringLiteral("%1 (%2: the same)").arg(row, reference), ours, theirs, QStringLiteral("ms"),
           theirs > 0 ? std::optional(ours / theirs) : std::nullopt, QStringLiteral("<= %1 + %2").arg(reference, goal),
           smoke ? std::nullopt : std::optional(ours <= theirs + margin));
}

// The program's cells at count, from the sender's clock to their video sinks or, with a grid, to
// the screen's pixels of the grid's cells.
std::optional<Figures> measureCells(LatencyPath& path, int count, const LiveSetup& setup, ScreenGrid* grid) {
  Cells& cells = *path.cells;
  Tally tally(path, [&cells](std::size_t cell) { return cells.cameraOf(cell); });
  const auto arrived = [&tally](std::size_t cell, std::chrono::nanoseconds at, QByteArrayView lumaRow) {
    tally.arrived(cell, at, lumaRow);
  };
  std::optional<StampReceivers> screen;
  if (grid != nullptr) {
    cells.drawInto([grid](std::size_t cell) { return grid->sink(cell); });
    screen.emplace(QStringLiteral("screen_stamps.py"),
                   ScreenGrid::stampStrips(ScreenGrid::places(count, setup.width, setup.height)), arrived);
  } else {
    cells.watchFrames([&arrived](std::size_t cell, const QVideoFrame& frame) {
      arrived(cell, std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()),
              FrameStamp::lumaRow(frame));
    });
  }
  const QString what = path.name + (grid != nullptr ? QStringLiteral(" cells on the screen") : QStringLiteral(" cells"));
  std::optional<Figures> figures;
  if (cells.open(count)) {
    figures = measure(tally, count, setup, [&screen] { return screen && screen->ended(); }, what);
  } else {
    spdlog::error("the program made no player");
  }
  cells.watchFrames({});
  cells.drawInto({});
  if (!cells.close() || !figures) {
    spdlog::error("the {} did not play or close", what.toStdString());
    return std::nullopt;
  }
  return figures;
}

// The reference of a path at count, from the sender's clock to the sink after its decoder or, with
// places, to the screen's pixels of its X windows at those places.
std::optional<Figures> measureReference(LatencyPath& path, int count, const LiveSetup& setup,
                                        const std::vector<QRect>& places) {
  Tally tally(path, path.referenceCamera);
  const auto arrived = [&tally](std::size_t stream, std::chrono::nanoseconds at, QByteArrayView lumaRow) {
    tally.arrived(stream, at, lumaRow);
  };
  QStringList arguments = QStringList{QString::number(FrameStamp::row(setup.width, setup.height))} +
                          path.referenceArguments(count);
  if (!places.empty()) {
    arguments << QStringLiteral("--screen") << ScreenGrid::geometries(places);
  }
  std::optional<Figures> figures;
  {
    // On the screen the receiver tells nothing: the screen's grabber reads its windows.
    StampReceivers receivers(QStringLiteral("stamp_receiver.py"), arguments,
                             places.empty() ? StampReceivers::Arrived(arrived)
                                            : StampReceivers::Arrived([](std::size_t, std::chrono::nanoseconds, QByteArrayView) {}));
    std::optional<StampReceivers> screen;
    if (!places.empty()) {
      screen.emplace(QStringLiteral("screen_stamps.py"), ScreenGrid::stampStrips(places), arrived);
    }
    figures = measure(tally, count, setup, [&] { return receivers.ended() || (screen && screen->ended()); },
                      places.empty() ? path.reference : path.screenReference);
  }
  // The reference's streams end as the cells' do; waiting for the cells' streams to be gone waits
  // for these too.
  if (!path.cells->close()) {
    return std::nullopt;
  }
  return figures;
}

bool runPath(LatencyPath& path, const LiveSetup& setup, bool smoke) {
  const QString size = QStringLiteral("%1p%2").arg(setup.height).arg(kFrameRate);
  for (const int count : setup.counts) {
    const std::optional<Figures> program = measureCells(path, count, setup, nullptr);
    const std::optional<Figures> reference = program ? measureReference(path, count, setup, {}) : std::nullopt;
    std::optional<Figures> programScreen;
    if (reference) {
      ScreenGrid grid(count, setup.width, setup.height);
      if (grid.show()) {
        programScreen = measureCells(path, count, setup, &grid);
      } else {
        spdlog::error("the screen's cells were not shown");
      }
    }
    // The program's window is gone before the reference's take its place.
    const std::optional<Figures> referenceScreen =
        programScreen ? measureReference(path, count, setup, ScreenGrid::places(count, setup.width, setup.height))
                      : std::nullopt;
    if (!referenceScreen) {
      return false;
    }
    const auto log = [&](const char* end, const Figures& ours, const QString& reference, const Figures& theirs) {
      spdlog::info("{} N = {}, to the {}: ours {} pictures, median {:.1f} ms, 95% {:.1f} ms; {} {} pictures, "
                   "median {:.1f} ms, 95% {:.1f} ms",
                   path.name.toStdString(), count, end, ours.pictures, ours.median, ours.percentile95,
                   reference.toStdString(), theirs.pictures, theirs.median, theirs.percentile95);
    };
    log("video sink", *program, path.reference, *reference);
    log("screen", *programScreen, path.screenReference, *referenceScreen);
    const QString what = QStringLiteral("%1 live %2, N=%3: latency from the sender's clock").arg(path.name, size).arg(count);
    const QString planned =
        path.planned > 0 ? QStringLiteral("the sound's margin (%1 ms) + ").arg(path.planned) : QString();
    const QString sinkGoal = planned + QStringLiteral("%1 ms").arg(kSinkGoalMilliseconds);
    const QString screenGoal =
        planned + QStringLiteral("one picture's time (%1 ms)").arg(kScreenGoalMilliseconds, 0, 'f', 1);
    const double sinkMargin = path.planned + kSinkGoalMilliseconds;
    const double screenMargin = path.planned + kScreenGoalMilliseconds;
    const struct {
      QString row;
      const QString& reference;
      double ours;
      double theirs;
      double margin;
      const QString& goal;
    } rows[] = {
        {what + QStringLiteral(" to the cell's video sink, median"), path.reference, program->median,
         reference->median, sinkMargin, sinkGoal},
        {what + QStringLiteral(" to the cell's video sink, 95th percentile"), path.reference, program->percentile95,
         reference->percentile95, sinkMargin, sinkGoal},
        {what + QStringLiteral(" to the screen (the X server's pixels), median"), path.screenReference,
         programScreen->median, referenceScreen->median, screenMargin, screenGoal},
        {what + QStringLiteral(" to the screen (the X server's pixels), 95th percentile"), path.screenReference,
         programScreen->percentile95, referenceScreen->percentile95, screenMargin, screenGoal},
    };
    for (const auto& row : rows) {
      printFigures(row.row, row.reference, row.ours, row.theirs, row.margin, row.goal, smoke);
    }
  }
  return true;
}

int run(bool smoke) {
  // The environment the program gives itself once its application exists (on Linux: no vsync, the
  // update request without an idle wait): the screen's cells are drawn as the program's windows are.
  configuration::apply(configuration::load());
  const LiveSetup& setup = smoke ? kSmoke : kFull;
  QTemporaryDir media;
  const QString file = media.filePath(QStringLiteral("camera.mp4"));
  if (!media.isValid() ||
      !makeCameraFile(file, setup.width, setup.height, setup.seconds, FrameStamp::ffmpegFilter(setup.width))) {
    spdlog::error("ffmpeg could not make the camera's file");
    return 1;
  }
  const std::function<LatencyPath(const QString&)> paths[] = {
      webrtcPath,
      [](const QString& camera) { return rtspPath(camera, RtspCells::Sound::kNone); },
      [](const QString& camera) { return rtspPath(camera, RtspCells::Sound::kTone); },
  };
  for (const auto& makePath : paths) {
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
