#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace desktop::videowall::benchmark {

// What the live benchmarks share: the cameras' file, the event loop's pace, the rows.

inline constexpr int kFrameRate = 30;

// A live benchmark's run: the cameras' picture size, the rounds of cells (N), and the windows.
struct LiveSetup {
  int width;
  int height;
  // Length of the served file: every session starts at its beginning and must not reach its end
  // before the window closes. The smoke run's file also outlasts a start as slow as the start timeout
  // allows: a sanitizer build under load takes seconds to probe the hardware decoders.
  int seconds;
  std::vector<int> counts;
  // How long the streams run before the window opens, and the window.
  std::chrono::milliseconds warmUp;
  std::chrono::milliseconds window;
};

// Makes the H.264 file the test cameras send: a camera's stream as an IP camera sends it, H.264 main
// profile without B-frames, a key frame each second, 4 Mbit/s, of ffmpeg's testsrc2 at width by
// height and kFrameRate, seconds long. With a filter (an ffmpeg -filter_complex graph whose input [0]
// is that picture and whose output is [out]), the picture is what the filter makes of it.
bool makeCameraFile(const QString& path, int width, int height, int seconds, const QString& filter = {});

// Runs the event loop for a while; the streams' frames reach the sinks through it.
void runFor(std::chrono::milliseconds time);

// Runs the event loop until done() holds, looking every 50 ms; false when time runs out first.
bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

// Prints one row of the benchmark's table on standard output (tests/benchmarks/benchmark_rows.py).
void printRow(const QString& what, double ours, std::optional<double> reference, const QString& unit,
              std::optional<double> ratio, const QString& goal, std::optional<bool> met);

// Runs a benchmark program: offscreen unless told otherwise, log lines on standard error, a
// QGuiApplication; run(smoke) with smoke when --smoke is among the arguments. Returns run's exit
// status, or 1 when it throws.
int runBenchmark(int argc, char** argv, const std::function<int(bool smoke)>& run);

}  // namespace desktop::videowall::benchmark
