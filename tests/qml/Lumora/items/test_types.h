#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

// Lets a QML test set the platform's cursor flash time, which QML can only read.
class TestStyleHints : public QObject {
  Q_OBJECT

 public:
  Q_INVOKABLE void setCursorFlashTime(int milliseconds);
  Q_INVOKABLE int cursorFlashTime() const;
};

// Takes the URLs that QML hands to the desktop (http, https, file, ssh) instead of the desktop.
class TestUrlOpener : public QObject {
  Q_OBJECT

 public:
  TestUrlOpener();
  ~TestUrlOpener() override;

  Q_INVOKABLE QStringList opened() const { return opened_; }
  Q_INVOKABLE void clear() { opened_.clear(); }

 public Q_SLOTS:
  void open(const QUrl& url) { opened_.append(url.toString()); }

 private:
  QStringList opened_;
};
