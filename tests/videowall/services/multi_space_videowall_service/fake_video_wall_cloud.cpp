#include "fake_video_wall_cloud.h"

#include <QJsonDocument>
#include <QProcessEnvironment>

#include <stdexcept>

namespace desktop::videowall::test {

FakeVideoWallCloud::FakeVideoWallCloud() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("PYTHONPATH", MOSAIQ_PYTHON_PROTO_DIR);
  m_process.setProcessEnvironment(environment);
  m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  m_process.start(MOSAIQ_PYTHON, QStringList{FAKE_VIDEO_WALL_CLOUD_SCRIPT});
  if (!m_process.waitForStarted(10000)) {
    throw std::runtime_error("fake video-wall cloud did not start");
  }
  while (m_port == 0) {
    if (!m_process.waitForReadyRead(20000)) {
      throw std::runtime_error("fake video-wall cloud is not ready");
    }
    readLines();
    for (auto event = m_events.begin(); event != m_events.end(); ++event) {
      if (event->value("event").toString() == "ready") {
        m_port = event->value("port").toInt();
        m_events.erase(event);
        break;
      }
    }
  }
}

FakeVideoWallCloud::~FakeVideoWallCloud() {
  m_process.closeWriteChannel();
  if (!m_process.waitForFinished(3000)) {
    m_process.kill();
    m_process.waitForFinished(3000);
  }
}

std::string FakeVideoWallCloud::address() const { return "127.0.0.1:" + std::to_string(m_port); }

void FakeVideoWallCloud::send(const Response& response) {
  command({{"send", QString::fromLatin1(QByteArray::fromStdString(response.SerializeAsString()).toHex())}});
}

void FakeVideoWallCloud::end() { command({{"end", true}}); }

void FakeVideoWallCloud::abort(const std::string& code, const std::string& message) {
  command({{"abort", QString::fromStdString(code)}, {"message", QString::fromStdString(message)}});
}

std::vector<QJsonObject> FakeVideoWallCloud::events(const QString& kind) {
  readLines();
  std::vector<QJsonObject> result;
  for (const QJsonObject& event : m_events) {
    if (event.value("event").toString() == kind) {
      result.push_back(event);
    }
  }
  return result;
}

std::vector<FakeVideoWallCloud::Request> FakeVideoWallCloud::requests(int call) {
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

void FakeVideoWallCloud::send(const QString& service, const google::protobuf::Message& response) {
  command({{"service", service},
           {"send", QString::fromLatin1(QByteArray::fromStdString(response.SerializeAsString()).toHex())}});
}

void FakeVideoWallCloud::end(const QString& service) { command({{"service", service}, {"end", true}}); }

void FakeVideoWallCloud::abort(const QString& service, const std::string& code, const std::string& message) {
  command({{"service", service},
           {"abort", QString::fromStdString(code)},
           {"message", QString::fromStdString(message)}});
}

std::vector<QJsonObject> FakeVideoWallCloud::events(const QString& kind, const QString& service) {
  std::vector<QJsonObject> result;
  for (const QJsonObject& event : events(kind)) {
    if (event.value("service").toString() == service) {
      result.push_back(event);
    }
  }
  return result;
}

std::vector<QByteArray> FakeVideoWallCloud::requestBytes(const QString& service, int call) {
  std::vector<QByteArray> result;
  for (const QJsonObject& event : events("request", service)) {
    if (event.value("call").toInt() == call) {
      result.push_back(QByteArray::fromHex(event.value("request").toString().toLatin1()));
    }
  }
  return result;
}

void FakeVideoWallCloud::command(const QJsonObject& command) {
  m_process.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + "\n");
  m_process.waitForBytesWritten(3000);
}

void FakeVideoWallCloud::readLines() {
  m_buffer += m_process.readAllStandardOutput();
  qsizetype end = 0;
  while ((end = m_buffer.indexOf('\n')) >= 0) {
    const QByteArray line = m_buffer.left(end);
    m_buffer.remove(0, end + 1);
    m_events.push_back(QJsonDocument::fromJson(line).object());
  }
}

}  // namespace desktop::videowall::test
