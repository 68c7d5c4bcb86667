/*
 * Runs the SIP peer script as a child process and talks to it in lines of text. Its output is
 * collected only while waitFor() runs, which also hands the lines out in order; the constructor
 * uses it to learn the port from the READY line.
 */
#include "sip_peer_process.h"

#include "support/test_paths.h"

#include <QElapsedTimer>

#include <stdexcept>
#include <thread>

SipPeerProcess::SipPeerProcess(const QStringList& arguments)
{
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.start(QStringLiteral(VOXLINE_TEST_PYTHON),
                 QStringList{mosaiq::test::sourcePath("tests/libs/voxline/sip_peer.py")} + arguments);
  if (!process_.waitForStarted())
    throw std::runtime_error("the SIP peer did not start");
  const auto ready = waitFor(QStringLiteral("READY "));
  if (!ready)
    throw std::runtime_error("the SIP peer did not get ready");
  port_ = static_cast<quint16>(ready->section(QLatin1Char(' '), 1, 1).toUInt());
}

SipPeerProcess::~SipPeerProcess()
{
  send(QStringLiteral("quit"));
  if (!process_.waitForFinished(3000)) {
    process_.kill();
    process_.waitForFinished(3000);
  }
}

void SipPeerProcess::readAvailable()
{
  partial_ += process_.readAllStandardOutput();
  qsizetype end;
  // Only complete lines are decoded. A tail without its newline stays in partial_ for the next
  // read: "ACK\nBY" yields "ACK" and keeps "BY".
  while ((end = partial_.indexOf('\n')) >= 0) {
    const QString line = QString::fromUtf8(partial_.left(end));
    partial_.remove(0, end + 1);
    pending_.append(line);
    all_.append(line);
  }
}

std::optional<QString> SipPeerProcess::waitFor(const QString& prefix, std::chrono::milliseconds timeout)
{
  QElapsedTimer timer;
  timer.start();
  for (;;) {
    readAvailable();
    for (qsizetype i = 0; i < pending_.size(); ++i) {
      if (pending_[i].startsWith(prefix)) {
        const QString line = pending_[i];
        // Lines before the match go too: with A, B and C pending, waiting for B leaves only C, and
        // A can no longer be waited for.
        pending_.remove(0, i + 1);
        return line;
      }
    }
    const qint64 left = timeout.count() - timer.elapsed();
    if (left <= 0 || process_.state() != QProcess::Running)
      return std::nullopt;
    process_.waitForReadyRead(static_cast<int>(std::min<qint64>(left, 100)));
  }
}

// Asks at least once, and after `timeout` returns the last count even if it is below `packets`, so
// the caller has to compare. Each round also consumes the pending lines ahead of the STATS answer.
int SipPeerProcess::waitForReceivedPackets(int packets, std::chrono::milliseconds timeout)
{
  QElapsedTimer timer;
  timer.start();
  for (;;) {
    send(QStringLiteral("stats"));
    const auto stats = waitFor(QStringLiteral("STATS "));
    if (!stats)
      return -1;
    const int received = stats->section(QLatin1Char(' '), 1, 1).toInt();
    if (received >= packets || timer.elapsed() >= timeout.count())
      return received;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void SipPeerProcess::send(const QString& command)
{
  if (process_.state() == QProcess::Running) {
    process_.write((command + QLatin1Char('\n')).toUtf8());
    process_.waitForBytesWritten(1000);
  }
}
