#include "fake_cloud.h"

#include "support/test_paths.h"

#include <QJsonDocument>
#include <QProcessEnvironment>

#include <stdexcept>

namespace desktop::videowall::test {

FakeCloud::FakeCloud(const QStringList& arguments) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("PYTHONPATH", mosaiq::test::buildPath(MOSAIQ_PYTHON_PROTO_DIR));
  m_process.setProcessEnvironment(environment);
  m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  m_process.start(MOSAIQ_PYTHON, QStringList{mosaiq::test::sourcePath(FAKE_CLOUD_SCRIPT)} + arguments);
  if (!m_process.waitForStarted(10000)) {
    throw std::runtime_error("fake cloud did not start");
  }
  while (m_ready.isEmpty()) {
    if (!m_process.waitForReadyRead(20000)) {
      throw std::runtime_error("fake cloud is not ready");
    }
    readLines();
    if (!m_events.empty() && m_events.front().value("event").toString() == "ready") {
      m_ready = m_events.front();
      m_events.erase(m_events.begin());
    }
  }
}

FakeCloud::~FakeCloud() {
  m_process.closeWriteChannel();
  if (!m_process.waitForFinished(3000)) {
    m_process.kill();
    m_process.waitForFinished(3000);
  }
}

std::string FakeCloud::address() const {
  return "127.0.0.1:" + std::to_string(m_ready.value("port").toInt());
}

const std::vector<QJsonObject>& FakeCloud::events() {
  readLines();
  return m_events;
}

std::vector<QJsonObject> FakeCloud::events(const QString& kind, const QString& method) {
  std::vector<QJsonObject> result;
  for (const QJsonObject& event : events()) {
    if (event.value("event").toString() == kind &&
        (method.isEmpty() || event.value("method").toString().endsWith(method))) {
      result.push_back(event);
    }
  }
  return result;
}

void FakeCloud::readLines() {
  m_buffer += m_process.readAllStandardOutput();
  qsizetype end = 0;
  while ((end = m_buffer.indexOf('\n')) >= 0) {
    const QByteArray line = m_buffer.left(end);
    m_buffer.remove(0, end + 1);
    m_events.push_back(QJsonDocument::fromJson(line).object());
  }
}

}  // namespace desktop::videowall::test
