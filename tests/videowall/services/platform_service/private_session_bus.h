#pragma once

#include <QProcess>
#include <QString>

namespace desktop::videowall::test {

// A session bus of the test's own, so that the real desktop is never asked.
class PrivateSessionBus {
public:
  PrivateSessionBus() {
    _daemon.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                   QStringLiteral("--print-address=1"), QStringLiteral("--address=unix:tmpdir=/tmp")});
    if (_daemon.waitForStarted() && _daemon.waitForReadyRead(10000)) {
      _address = QString::fromUtf8(_daemon.readLine().trimmed());
    }
  }
  ~PrivateSessionBus() {
    _daemon.terminate();
    _daemon.waitForFinished();
  }
  QString address() const { return _address; }

private:
  QProcess _daemon;
  QString _address;
};

}  // namespace desktop::videowall::test
