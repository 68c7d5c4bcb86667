/*
 * Runs a Python script as a child process and turns each JSON line it prints into one call of the
 * arrived callback, driven by the process's output signal, so pictures come in only while Qt
 * events or a wait on the process are handled.
 */
#include "stamp_receivers.h"
#include "support/test_paths.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>

#include <utility>

namespace desktop::videowall::benchmark {

StampReceivers::StampReceivers(const QString& script, const QStringList& arguments, Arrived arrived) : _arrived(std::move(arrived)) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PYTHONPATH"), mosaiq::test::buildPath(MOSAIQ_PYTHON_PROTO_DIR));
  _process.setProcessEnvironment(environment);
  // Standard output carries the pictures, so the script's errors go straight to the benchmark's
  // own standard error.
  _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QObject::connect(&_process, &QProcess::readyReadStandardOutput, &_process, [this] { readPictures(); });
  _process.start(QStringLiteral(MOSAIQ_PYTHON),
                 QStringList{mosaiq::test::sourcePath(QStringLiteral("tests/benchmarks/live_latency/") + script)} + arguments);
}

StampReceivers::~StampReceivers() {
  // The process ends its streams and leaves when its standard input closes.
  _process.closeWriteChannel();
  // Output read during this wait can still call _arrived, so whatever it captures must outlive
  // this object.
  if (!_process.waitForFinished(10000)) {
    _process.kill();
    _process.waitForFinished(3000);
  }
}

bool StampReceivers::ended() const {
  // Also true when the process could not be started.
  return _process.state() == QProcess::NotRunning;
}

void StampReceivers::readPictures() {
  // One signal can cover several lines, and an incomplete line stays buffered until its end
  // arrives.
  while (_process.canReadLine()) {
    const QJsonObject picture = QJsonDocument::fromJson(_process.readLine()).object();
    const QByteArray row = QByteArray::fromHex(picture.value("row").toString().toLatin1());
    // The callback gets a view of the local row, valid only during the call.
    _arrived(static_cast<std::size_t>(picture.value("stream").toInteger()),
             std::chrono::nanoseconds(picture.value("at").toInteger()), row);
  }
}

}  // namespace desktop::videowall::benchmark
