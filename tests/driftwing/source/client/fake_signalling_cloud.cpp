#include "fake_signalling_cloud.h"

#include <QJsonDocument>
#include <QProcessEnvironment>

#include <stdexcept>
#include <thread>

namespace Orvo::Driftwing::test {

FakeSignallingCloud::FakeSignallingCloud() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("PYTHONPATH", MOSAIQ_PYTHON_PROTO_DIR);
  process_.setProcessEnvironment(environment);
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.start(MOSAIQ_PYTHON, QStringList{FAKE_SIGNALLING_CLOUD_SCRIPT});
  if (!process_.waitForStarted(10000)) {
    throw std::runtime_error("fake signalling cloud did not start");
  }
  while (port_ == 0) {
    if (!process_.waitForReadyRead(20000)) {
      throw std::runtime_error("fake signalling cloud is not ready");
    }
    readLines();
    for (auto event = events_.begin(); event != events_.end(); ++event) {
      if (event->value("event").toString() == "ready") {
        port_ = event->value("port").toInt();
        events_.erase(event);
        break;
      }
    }
  }
}

FakeSignallingCloud::~FakeSignallingCloud() {
  process_.closeWriteChannel();
  if (!process_.waitForFinished(5000)) {
    process_.kill();
    process_.waitForFinished(3000);
  }
}

std::string FakeSignallingCloud::address() const { return "127.0.0.1:" + std::to_string(port_); }

void FakeSignallingCloud::send(const Response& response) {
  command({{"send", QString::fromLatin1(QByteArray::fromStdString(response.SerializeAsString()).toHex())}});
}

void FakeSignallingCloud::end() { command({{"end", true}}); }

void FakeSignallingCloud::abort(const std::string& code, const std::string& message) {
  command({{"abort", QString::fromStdString(code)}, {"message", QString::fromStdString(message)}});
}

std::vector<QJsonObject> FakeSignallingCloud::events(const QString& kind) {
  readLines();
  std::vector<QJsonObject> result;
  for (const QJsonObject& event : events_) {
    if (event.value("event").toString() == kind) {
      result.push_back(event);
    }
  }
  return result;
}

bool FakeSignallingCloud::requestsDone(int call) {
  for (const QJsonObject& event : events("requests_done")) {
    if (event.value("call").toInt() == call) {
      return true;
    }
  }
  return false;
}

std::vector<FakeSignallingCloud::Request> FakeSignallingCloud::requests(int call) {
  std::vector<Request> result;
  for (const QJsonObject& event : events("request")) {
    if (event.value("call").toInt() == call) {
      Request request;
      request.ParseFromString(QByteArray::fromHex(event.value("request").toString().toLatin1()).toStdString());
      result.push_back(request);
    }
  }
  return result;
}

bool FakeSignallingCloud::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    process_.waitForReadyRead(20);
  }
  return true;
}

std::optional<FakeSignallingCloud::Request> FakeSignallingCloud::waitForRequest(
    int call, Request::SignalingMessageCase kind, int skip) {
  std::optional<Request> found;
  waitUntil([&] {
    int seen = 0;
    for (const Request& request : requests(call)) {
      if (request.signaling_message_case() == kind && seen++ == skip) {
        found = request;
        return true;
      }
    }
    return false;
  });
  return found;
}

void FakeSignallingCloud::command(const QJsonObject& command) {
  process_.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + "\n");
  process_.waitForBytesWritten(3000);
}

void FakeSignallingCloud::readLines() {
  buffer_ += process_.readAllStandardOutput();
  qsizetype end = 0;
  while ((end = buffer_.indexOf('\n')) >= 0) {
    const QByteArray line = buffer_.left(end);
    buffer_.remove(0, end + 1);
    events_.push_back(QJsonDocument::fromJson(line).object());
  }
}

}  // namespace Orvo::Driftwing::test
