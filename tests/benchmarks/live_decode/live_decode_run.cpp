/*
 * Measures what live playback costs in this process and compares it with outside decoders working
 * on the same generated video. For each stream count the cells are opened, awaited, measured and
 * closed, and then each reference goes through the same kind of window. Both sides are read as
 * differences between two samples taken after a warm-up. Resident memory is collected along the
 * way and turned into a cost per cell at the end. Any stream that fails to start or stalls ends
 * the run with status 1.
 */
#include "live_decode_run.h"

#include "live_run_support.h"
#include "process_usage.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <spdlog/spdlog.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace desktop::videowall::benchmark {
namespace {

using namespace std::chrono_literals;

const LiveSetup kFull{1920, 1080, 16, {1, 4, 9, 16}, 1500ms, 4000ms};
const LiveSetup kSmoke{320, 180, 32, {1, 2}, 300ms, 1000ms};

constexpr auto kStartTimeout = 30s;
// The highest accepted ratio of our processor time per frame to that of the first reference.
constexpr double kCpuGoal = 1.15;
constexpr double kMemoryGoalMegabytes = 60;

struct Window {
  double cpuSeconds = 0;
  long long frames = 0;
  // Streams that gave no frame within the window: ended or stalled, they leave the rows wrong.
  int stalled = 0;
  double seconds = 0;

  // Gives 0 for a window without frames, which avoids dividing by zero.
  double cpuPerFrame() const { return frames > 0 ? cpuSeconds / static_cast<double>(frames) : 0; }
};

// Processor time and frames over the window that starts once the streams have warmed up; frames()
// gives each stream's count so far.
Window measure(const std::function<double()>& cpu, const std::function<std::vector<long long>()>& frames,
               const LiveSetup& setup) {
  // Runs before the first samples, so the cost of starting the streams stays out of the
  // differences.
  runFor(setup.warmUp);
  QElapsedTimer elapsed;
  const double cpuBefore = cpu();
  const std::vector<long long> framesBefore = frames();
  elapsed.start();
  runFor(setup.window);
  Window window;
  window.cpuSeconds = cpu() - cpuBefore;
  const std::vector<long long> framesAfter = frames();
  window.seconds = static_cast<double>(elapsed.nsecsElapsed()) / 1e9;
  // Streams are matched by index, so frames() must keep their order between the two samples.
  // Counts of {10, 12} before and {130, 12} after give 120 frames and one stalled stream.
  for (std::size_t stream = 0; stream < framesAfter.size(); ++stream) {
    const long long grown = framesAfter[stream] - framesBefore.at(stream);
    window.frames += grown;
    window.stalled += grown == 0 ? 1 : 0;
  }
  return window;
}

// Starts the reference for count streams and measures it; nothing when it does not decode them all
// through the window.
std::optional<Window> measureReference(const Reference& reference, int count, const LiveSetup& setup) {
  const std::unique_ptr<ReferenceDecoders> decoders = reference.start(count);
  // Waiting also stops when a decoder ends, so a failed start is noticed without sitting out the
  // whole timeout. Since either condition ends the wait, anyEnded() is asked again to tell them
  // apart.
  if (!runUntil([&] { return decoders->everyDecoderShows() || decoders->anyEnded(); }, kStartTimeout) ||
      decoders->anyEnded()) {
    spdlog::error("not every one of {} decoders of {} decoded a frame", count, reference.name.toStdString());
    return std::nullopt;
  }
  const Window window = measure([&] { return decoders->cpuSeconds(); }, [&] { return decoders->framesDecoded(); },
                                setup);
  // A decoder that ended within the window would make the processor time and the frame count cover
  // less than the window, so the measurement is dropped.
  if (decoders->anyEnded() || window.stalled > 0) {
    spdlog::error("a stream of {} stopped within the window at N = {}", reference.name.toStdString(), count);
    return std::nullopt;
  }
  return window;
}

// Least-squares slope of y over x.
double slope(const std::vector<std::pair<double, double>>& points) {
  double meanX = 0;
  double meanY = 0;
  for (const auto& [x, y] : points) {
    meanX += x;
    meanY += y;
  }
  meanX /= static_cast<double>(points.size());
  meanY /= static_cast<double>(points.size());
  double covariance = 0;
  double variance = 0;
  for (const auto& [x, y] : points) {
    covariance += (x - meanX) * (y - meanY);
    variance += (x - meanX) * (x - meanX);
  }
  // Without spread in x there is no slope, and 0 is returned. For (1, 100) and (2, 150) the
  // covariance sum is 25 and the variance sum 0.5, which gives 50.
  return variance > 0 ? covariance / variance : 0;
}

int run(const QString& path, const CellsMaker& makeCells, bool smoke) {
  const LiveSetup& setup = smoke ? kSmoke : kFull;
  const QString size = QStringLiteral("%1p%2").arg(setup.height).arg(kFrameRate);
  // Declared before the cells, so it is destroyed after them and the camera's file outlasts them
  // on every return path.
  QTemporaryDir media;
  const QString file = media.filePath(QStringLiteral("camera.mp4"));
  if (!media.isValid() || !makeCameraFile(file, setup.width, setup.height, setup.seconds)) {
    spdlog::error("ffmpeg could not make the camera's file");
    return 1;
  }
  const std::unique_ptr<Cells> made = makeCells(file);
  Cells& cells = *made;
  std::vector<std::pair<double, double>> residentMegabytes;
  for (const int count : setup.counts) {
    if (!cells.open(count)) {
      spdlog::error("the program made no player");
      return 1;
    }
    if (!runUntil([&] { return cells.everyCellShows(); }, kStartTimeout)) {
      spdlog::error("not every cell of {} showed a frame", count);
      return 1;
    }
    // The processor time is that of the whole process, so work shared between cells is included
    // and spread over all their frames.
    const Window ours = measure(ownCpuSeconds, [&] { return cells.framesShown(); }, setup);
    if (ours.stalled > 0) {
      spdlog::error("{} of {} cells showed no frame within the window: their streams ended or stalled", ours.stalled,
                    count);
      return 1;
    }
    // Read while the cells are still open; after close() the figure would no longer stand for
    // count playing cells.
    residentMegabytes.emplace_back(count, ownResidentBytes() / 1e6);
    // The streams must be gone before the references start, or both would compete for the
    // processor during the reference's window.
    if (!cells.close()) {
      spdlog::error("the streams of {} closed cells did not end", count);
      return 1;
    }

    const std::vector<Reference> references = cells.references();
    std::optional<Window> mainReference;
    for (const Reference& reference : references) {
      const std::optional<Window> measured = measureReference(reference, count, setup);
      if (!measured) {
        return 1;
      }
      spdlog::info("N = {}: ours {:.3f} s CPU for {} frames in {:.2f} s, {} {:.3f} s CPU for {} frames in {:.2f} s",
                   count, ours.cpuSeconds, ours.frames, ours.seconds, reference.name.toStdString(),
                   measured->cpuSeconds, measured->frames, measured->seconds);
      // With 0.60 s for 480 frames on our side and 0.50 s for 480 on the other, this is 1.25 ms
      // over about 1.04 ms, a ratio of 1.2, which misses the goal of 1.15.
      const double ratio = ours.cpuPerFrame() / measured->cpuPerFrame();
      // The goal holds against the first reference; the others are shown beside it.
      const bool judged = !mainReference;
      printRow(QStringLiteral("%1 live %2, N=%3: CPU per frame shown (%4: per frame decoded)")
                   .arg(path, size)
                   .arg(count)
                   .arg(reference.name),
               ours.cpuPerFrame() * 1e3, measured->cpuPerFrame() * 1e3, QStringLiteral("ms"), ratio,
               judged ? QStringLiteral("<= %1x %2").arg(kCpuGoal).arg(reference.name) : QStringLiteral("-"),
               smoke || !judged ? std::nullopt : std::optional(ratio <= kCpuGoal));
      if (judged) {
        mainReference = measured;
      }
    }
    // Relies on references() having returned at least one entry, as the loop above is what fills
    // mainReference.
    const Window& reference = *mainReference;
    // For example, 480 frames in 4.0 s from 4 cells are 30 frames per second per stream.
    const double oursRate = static_cast<double>(ours.frames) / ours.seconds / count;
    const double referenceRate = static_cast<double>(reference.frames) / reference.seconds / count;
    printRow(QStringLiteral("%1 live %2, N=%3: frames per second per stream").arg(path, size).arg(count), oursRate,
             referenceRate, QStringLiteral("fps"), oursRate / referenceRate, QStringLiteral("(sent: %1)").arg(kFrameRate),
             std::nullopt);
  }
  // The slope leaves out the memory the process needs whatever the number of cells: 200 MB at N =
  // 1 and 350 MB at N = 4 mean 50 MB per cell, not 200.
  const double perCell = slope(residentMegabytes);
  QStringList counts;
  for (const auto& [count, megabytes] : residentMegabytes) {
    counts << QStringLiteral("%1: %2 MB").arg(count).arg(megabytes, 0, 'f', 0);
  }
  printRow(QStringLiteral("%1 live %2: resident memory per cell (slope over N; %3)").arg(path, size, counts.join(", ")),
           perCell, std::nullopt, QStringLiteral("MB"), std::nullopt,
           QStringLiteral("<= %1 MB per 1080p cell").arg(kMemoryGoalMegabytes),
           smoke ? std::nullopt : std::optional(perCell <= kMemoryGoalMegabytes));
  return 0;
}

}  // namespace

int runLiveDecodeBenchmark(int argc, char** argv, const QString& path, const CellsMaker& makeCells) {
  return runBenchmark(argc, argv, [&](bool smoke) { return run(path, makeCells, smoke); });
}

}  // namespace desktop::videowall::benchmark
