#pragma once

#include "support/json_line_peer.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace desktop::videowall::test {

// The Python fake cloud (fake_cloud.py) on loopback, run as a child process. What it saw arrives
// as JSON events on its stdout; the Qt event loop must run for them to be read.
class FakeCloud {
public:
  explicit FakeCloud(const QStringList& arguments = {});

  // "127.0.0.1:<port>".
  std::string address() const { return m_peer.address(); }
  // The ready event: port and, with TLS, the paths "ca" and "other_ca".
  const QJsonObject& ready() const { return m_peer.ready(); }

  // Every event read so far, in order.
  const std::vector<QJsonObject>& events() { return m_peer.events(); }
  // The events of one kind ("call", "ping"); for calls, only those of the method (a suffix such as
  // "HubService/sendHubCommand") when given.
  std::vector<QJsonObject> events(const QString& kind, const QString& method = {});

protected:
  // Another peer script speaking the same events (a path from the source tree's root).
  FakeCloud(const char* script, const QStringList& arguments);

private:
  mosaiq::test::JsonLinePeer m_peer;
};

}  // namespace desktop::videowall::test
