/*
 * Starts several ffmpeg child processes side by side and keeps, for each, the newest frame count
 * it has printed. The counts arrive through a Qt signal, so they advance while the owning thread
 * runs an event loop. The const queries read those stored counts, the state of each process and
 * the processor time of its pid.
 */
#include "ffmpeg_decoders.h"

#include "process_usage.h"

#include <QProcess>

#include <algorithm>

namespace desktop::videowall::benchmark {

struct FfmpegDecoders::Decoder {
  QProcess process;
  long long frames = 0;

  // Takes whole lines and leaves a partial one buffered for the next signal. The count is a
  // running total, so a later line replaces the earlier one: "frame=120" sets frames to 120.
  void readProgress() {
    while (process.canReadLine()) {
      const QByteArray line = process.readLine().trimmed();
      if (line.startsWith("frame=")) {
        frames = line.mid(6).toLongLong();
      }
    }
  }
};

FfmpegDecoders::FfmpegDecoders(int count, const QStringList& input) {
  for (int index = 0; index < count; ++index) {
    auto decoder = std::make_unique<Decoder>();
    decoder->process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The captured pointer stays valid while _decoders grows, because the vector moves the
    // unique_ptr and not the Decoder.
    QObject::connect(&decoder->process, &QProcess::readyReadStandardOutput, &decoder->process,
                     [counted = decoder.get()] { counted->readProgress(); });
    // Only what it reports differs from the plain command: the decoding is ffmpeg's default.
    QStringList arguments{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                          QStringLiteral("error"), QStringLiteral("-nostats"), QStringLiteral("-progress"),
                          QStringLiteral("pipe:1"), QStringLiteral("-stats_period"), QStringLiteral("0.1")};
    arguments << input << QStringLiteral("-f") << QStringLiteral("null") << QStringLiteral("-");
    decoder->process.start(QStringLiteral("ffmpeg"), arguments);
    _decoders.push_back(std::move(decoder));
  }
}

FfmpegDecoders::~FfmpegDecoders() {
  // Asks all of them to stop before waiting for the first, so they wind down at the same time.
  for (auto& decoder : _decoders) {
    decoder->process.terminate();
  }
  for (auto& decoder : _decoders) {
    if (!decoder->process.waitForFinished(5000)) {
      decoder->process.kill();
      decoder->process.waitForFinished(3000);
    }
  }
}

bool FfmpegDecoders::everyDecoderShows() const {
  return std::ranges::all_of(_decoders, [](const auto& decoder) { return decoder->frames > 0; });
}

bool FfmpegDecoders::anyEnded() const {
  return std::ranges::any_of(_decoders,
                             [](const auto& decoder) { return decoder->process.state() == QProcess::NotRunning; });
}

std::vector<long long> FfmpegDecoders::framesDecoded() const {
  std::vector<long long> frames;
  for (const auto& decoder : _decoders) {
    frames.push_back(decoder->frames);
  }
  return frames;
}

double FfmpegDecoders::cpuSeconds() const {
  double seconds = 0;
  for (const auto& decoder : _decoders) {
    // A negative reading counts as zero, so it cannot lower the sum of the others.
    seconds += std::max(0.0, cpuSecondsOf(static_cast<pid_t>(decoder->process.processId())));
  }
  return seconds;
}

}  // namespace desktop::videowall::benchmark
