#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace mosaiq::test {

// A test peer in Python that answers on a loopback port and talks to the test over its standard
// streams: one JSON object a line each way. It announces {"event": "ready", "port": N} first;
// closing its input ends it.
class JsonLinePeer {
public:
  // Starts `script` with `arguments` under Debian's interpreter and the generated protocol modules on
  // its path, and waits for its port; throws std::runtime_error naming `name` when it does not come up.
  JsonLinePeer(const QString& script, const QString& name, const QStringList& arguments = {});
  ~JsonLinePeer();
  JsonLinePeer(const JsonLinePeer&) = delete;
  JsonLinePeer& operator=(const JsonLinePeer&) = delete;

  // "127.0.0.1:<port>".
  std::string address() const;
  // The ready event, with whatever else the peer announced in it.
  const QJsonObject& ready() const { return _ready; }
  void command(const QJsonObject& command);
  // Every event the peer has reported so far after the ready event, in order.
  const std::vector<QJsonObject>& events();
  // Those of one kind.
  std::vector<QJsonObject> events(const QString& kind);
  // Blocks until the peer writes something or `milliseconds` pass, for tests without an event loop.
  void waitForOutput(int milliseconds);
  // The peer's process, for a test that stops and continues it.
  qint64 processId() const { return _process.processId(); }
  // Whether the peer's process has not ended (a stopped one has not).
  bool running();

private:
  void readLines();

  const QString _name;
  QProcess _process;
  QByteArray _buffer;
  QJsonObject _ready;
  std::vector<QJsonObject> _events;
};

}  // namespace mosaiq::test
