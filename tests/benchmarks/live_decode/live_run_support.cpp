/*
 * Shared groundwork for the live benchmarks: generating the test video with ffmpeg, waiting while
 * Qt events keep flowing, printing result rows and setting up the process around a run. The waits
 * spin a local event loop, so they need the application object that runBenchmark creates before it
 * calls the run.
 */
#include "live_run_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimer>

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <exception>

namespace desktop::videowall::benchmark {

using namespace std::chrono_literals;

bool makeCameraFile(const QString& path, int width, int height, int seconds, const QString& filter) {
  QStringList arguments{"-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                        QStringLiteral("testsrc2=size=%1x%2:rate=%3").arg(width).arg(height).arg(kFrameRate)};
  // The filter graph has to label its result [out], since that label is what gets mapped into the
  // file.
  if (!filter.isEmpty()) {
    arguments << "-filter_complex" << filter << "-map" << "[out]";
  }
  // A keyframe interval equal to the frame rate puts a keyframe at least once a second, and
  // without B-frames the pictures are stored in display order.
  arguments << "-t" << QString::number(seconds) << "-c:v" << "libx264" << "-preset" << "veryfast" << "-profile:v"
            << "main" << "-bf" << "0" << "-g" << QString::number(kFrameRate) << "-b:v" << "4M" << "-maxrate" << "4M"
            << "-bufsize" << "8M" << "-pix_fmt" << "yuv420p" << "-movflags" << "+faststart" << path;
  QProcess ffmpeg;
  ffmpeg.setProcessChannelMode(QProcess::ForwardedChannels);
  ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
  // False also when ffmpeg cannot be started or needs more than two minutes.
  return ffmpeg.waitForFinished(120000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

void runFor(std::chrono::milliseconds time) {
  QEventLoop loop;
  QTimer::singleShot(time, &loop, &QEventLoop::quit);
  loop.exec();
}

bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  QElapsedTimer elapsed;
  elapsed.start();
  // The condition is tested before any waiting, so one that already holds returns at once. Later
  // tests come about 50 ms apart, so a timeout can be overrun by roughly one step.
  while (!done()) {
    if (elapsed.durationElapsed() > timeout) {
      return false;
    }
    runFor(50ms);
  }
  return true;
}

void printRow(const QString& what, double ours, std::optional<double> reference, const QString& unit,
              std::optional<double> ratio, const QString& goal, std::optional<bool> met) {
  const QJsonObject row{
      {"what", what},
      {"ours", ours},
      {"reference", reference ? QJsonValue(*reference) : QJsonValue(QJsonValue::Null)},
      {"unit", unit},
      {"ratio", ratio ? QJsonValue(*ratio) : QJsonValue(QJsonValue::Null)},
      {"goal", goal},
      {"met", met ? QJsonValue(*met) : QJsonValue(QJsonValue::Null)},
  };
  std::fputs(QJsonDocument(row).toJson(QJsonDocument::Compact).append('\n').constData(), stdout);
  // Pushes each row out at once, even when standard output is a pipe and would be buffered.
  std::fflush(stdout);
}

int runBenchmark(int argc, char** argv, const std::function<int(bool smoke)>& run) {
  // Has to happen before QGuiApplication is constructed, which is when the platform is chosen. A
  // value already set by the caller is kept.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  // Standard output carries the rows only.
  auto logger = spdlog::stderr_logger_mt("benchmark");
  logger->set_level(spdlog::level::info);
  spdlog::set_default_logger(logger);
  QGuiApplication application(argc, argv);
  try {
    return run(QCoreApplication::arguments().contains(QStringLiteral("--smoke")));
  } catch (const std::exception& error) {
    spdlog::error("{}", error.what());
    return 1;
  }
}

}  // namespace desktop::videowall::benchmark
