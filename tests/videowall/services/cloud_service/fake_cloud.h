#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <vector>

namespace desktop::videowall::test {

// The Python fake cloud (fake_cloud.py) on loopback, run as a child process. What it saw arrives
// as JSON events on its stdout; the Qt event loop must run for them to be read.
class FakeCloud {
public:
  explicit FakeCloud(const QStringList& arguments = {});
  ~FakeCloud();
  FakeCloud(const FakeCloud&) = delete;
  FakeCloud& operator=(const FakeCloud&) = delete;

  // "127.0.0.1:<port>".
  std::string address() const;
  // The ready event: port and, with TLS, the paths "ca" and "other_ca".
  const QJsonObject& ready() const { return m_ready; }

  // Every event read so far, in order.
  const std::vector<QJsonObject>& events();
  // The events of one kind ("call", "ping"); for calls, only those of the method (a suffix such as
  // "HubService/sendHubCommand") when given.
  std::vector<QJsonObject> events(const QString& kind, const QString& method = {});

private:
  void readLines();

  QProcess m_process;
  QByteArray m_buffer;
  QJsonObject m_ready;
  std::vector<QJsonObject> m_events;
};

}  // namespace desktop::videowall::test
