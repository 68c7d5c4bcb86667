#include "json_line_peer.h"

#include "test_paths.h"

#include <QJsonDocument>
#include <QProcessEnvironment>

#include <csignal>
#include <stdexcept>

#include <sys/prctl.h>

namespace mosaiq::test {

JsonLinePeer::JsonLinePeer(const QString& script, const QString& name, const QStringList& arguments) : _name(name) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("PYTHONPATH", buildPath(MOSAIQ_PYTHON_PROTO_DIR));
  _process.setProcessEnvironment(environment);
  _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // A test may stop its peer (SIGSTOP) and continue it later. In the test's process group the kernel
  // would hang it up the moment that group lost its last tie to its session (whatever started the test
  // run ending first), and it would never go on: it leads a session of its own, out of reach of the
  // test's job control, and dies with the test instead, stopped or not.
  _process.setUnixProcessParameters(QProcess::UnixProcessFlag::CreateNewSession);
  _process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
  _process.start(MOSAIQ_PYTHON, QStringList{script} + arguments);
  if (!_process.waitForStarted(10000)) {
    throw std::runtime_error((_name + " did not start").toStdString());
  }
  while (_ready.isEmpty()) {
    if (!_process.waitForReadyRead(20000)) {
      throw std::runtime_error((_name + " is not ready").toStdString());
    }
    readLines();
    for (auto event = _events.begin(); event != _events.end(); ++event) {
      if (event->value("event").toString() == "ready") {
        _ready = *event;
        _events.erase(event);
        break;
      }
    }
  }
}

JsonLinePeer::~JsonLinePeer() {
  _process.closeWriteChannel();
  if (!_process.waitForFinished(5000)) {
    _process.kill();
    _process.waitForFinished(3000);
  }
}

std::string JsonLinePeer::address() const {
  return "127.0.0.1:" + std::to_string(_ready.value("port").toInt());
}

void JsonLinePeer::command(const QJsonObject& command) {
  _process.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + "\n");
  _process.waitForBytesWritten(3000);
}

const std::vector<QJsonObject>& JsonLinePeer::events() {
  readLines();
  return _events;
}

std::vector<QJsonObject> JsonLinePeer::events(const QString& kind) {
  std::vector<QJsonObject> result;
  for (const QJsonObject& event : events()) {
    if (event.value("event").toString() == kind) {
      result.push_back(event);
    }
  }
  return result;
}

bool JsonLinePeer::running() {
  // Takes in an end that came while nothing waited on the process.
  _process.waitForFinished(0);
  return _process.state() != QProcess::NotRunning;
}

void JsonLinePeer::waitForOutput(int milliseconds) {
  _process.waitForReadyRead(milliseconds);
}

void JsonLinePeer::readLines() {
  // The peer writes what it did before it answers, but QProcess reads the pipe only when an event
  // loop or a wait gets to it: a test that has the answer reads what the pipe already holds.
  while (_process.waitForReadyRead(0)) {
  }
  _buffer += _process.readAllStandardOutput();
  qsizetype end = 0;
  while ((end = _buffer.indexOf('\n')) >= 0) {
    const QByteArray line = _buffer.left(end);
    _buffer.remove(0, end + 1);
    _events.push_back(QJsonDocument::fromJson(line).object());
  }
}

}  // namespace mosaiq::test
