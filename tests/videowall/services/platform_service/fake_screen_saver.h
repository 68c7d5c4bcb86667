#pragma once

#include <QObject>
#include <QString>

#include <vector>

// The desktop's screen saver as the sleep token speaks to it, counting what it is asked.
class FakeScreenSaver : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
  struct Inhibition {
    QString application;
    QString reason;
    uint cookie;
  };

  std::vector<Inhibition> inhibitions;
  std::vector<uint> releases;

  // Inhibitions asked for and not released.
  std::size_t active() const { return inhibitions.size() - releases.size(); }

public Q_SLOTS:
  uint Inhibit(const QString& application, const QString& reason) {
    inhibitions.push_back({application, reason, nextCookie});
    return nextCookie++;
  }
  void UnInhibit(uint cookie) { releases.push_back(cookie); }

private:
  uint nextCookie = 41;
};
