#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// The Python SIP peer of these tests, run as a child process: its events arrive as lines on its
// standard output, commands go to its standard input.
class SipPeerProcess
{
public:
  explicit SipPeerProcess(const QStringList& arguments);
  ~SipPeerProcess();

  quint16 port() const { return port_; }
  // The first line starting with `prefix` not consumed yet, waiting up to `timeout`.
  std::optional<QString> waitFor(const QString& prefix, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // The RTP packets the peer has received, asked for again until there are at least `packets` or
  // `timeout` has passed; -1 when the peer does not answer.
  int waitForReceivedPackets(int packets, std::chrono::milliseconds timeout = std::chrono::seconds(30));
  // Every line seen so far, consumed or not.
  QStringList lines() const { return all_; }
  void send(const QString& command);

private:
  void readAvailable();

  QProcess process_;
  QStringList pending_;
  QStringList all_;
  QByteArray partial_;
  quint16 port_ = 0;
};
