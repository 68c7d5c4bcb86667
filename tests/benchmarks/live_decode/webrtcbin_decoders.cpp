/*
 * Runs the Python receiver as a child process and keeps the latest frame count of each call. The
 * child prints JSON lines, readFrames() copies them into the counts, and the query methods read
 * those without asking the child. The counts move only while Qt events are processed, so a caller
 * has to keep the event loop running.
 */
#include "webrtcbin_decoders.h"
#include "support/test_paths.h"

#include "fake_signalling_cloud.h"
#include "process_usage.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>

#include <algorithm>

namespace desktop::videowall::benchmark {

WebrtcbinDecoders::WebrtcbinDecoders(int count, Orvo::Driftwing::test::FakeSignallingCloud& cloud)
    : _cloud(cloud), _frames(static_cast<std::size_t>(count), 0) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PYTHONPATH"), mosaiq::test::buildPath(MOSAIQ_PYTHON_PROTO_DIR));
  _process.setProcessEnvironment(environment);
  _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QObject::connect(&_process, &QProcess::readyReadStandardOutput, &_process, [this] { readFrames(); });
  _process.start(QStringLiteral(MOSAIQ_PYTHON),
                 {mosaiq::test::sourcePath("tests/benchmarks/live_decode/webrtcbin_receiver.py"),
                  QString::fromStdString(cloud.address()), QString::number(count)});
}

WebrtcbinDecoders::~WebrtcbinDecoders() {
  // The receiver ends its calls and leaves when its standard input closes.
  _process.closeWriteChannel();
  // A receiver that has not left after ten seconds is killed, so that the wait for the cloud below
  // does not start with it still running.
  if (!_process.waitForFinished(10000)) {
    _process.kill();
    _process.waitForFinished(3000);
  }
  _cloud.waitUntil([this] {
    QCoreApplication::processEvents();
    return _cloud.events(QStringLiteral("requests_done")).size() == _cloud.events(QStringLiteral("call")).size();
  });
}

void WebrtcbinDecoders::readFrames() {
  // Output arrives in arbitrary pieces: several lines are handled in one go, and an unfinished
  // line stays buffered until the next signal.
  while (_process.canReadLine()) {
    const QJsonArray frames = QJsonDocument::fromJson(_process.readLine()).object().value("frames").toArray();
    // {"frames":[12,9]} sets the first two counts. Surplus entries are ignored, absent ones keep
    // their last value, and a line that is not JSON changes nothing.
    for (qsizetype call = 0; call < frames.size() && call < static_cast<qsizetype>(_frames.size()); ++call) {
      _frames[static_cast<std::size_t>(call)] = frames.at(call).toInteger();
    }
  }
}

bool WebrtcbinDecoders::everyDecoderShows() const {
  return std::ranges::all_of(_frames, [](long long frames) { return frames > 0; });
}

// Also true when the process could not be started.
bool WebrtcbinDecoders::anyEnded() const { return _process.state() == QProcess::NotRunning; }

std::vector<long long> WebrtcbinDecoders::framesDecoded() const { return _frames; }

double WebrtcbinDecoders::cpuSeconds() const {
  // Once the process is gone the reading is -1, which becomes 0 here, so a total can fall back to
  // 0 after anyEnded() turns true.
  return std::max(0.0, cpuSecondsOf(static_cast<pid_t>(_process.processId())));
}

}  // namespace desktop::videowall::benchmark
