#pragma once

#include <QByteArray>
#include <QGuiApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace desktop::videowall::test {

// A GUI application on Qt's offscreen platform with named screens from the platform's configuration
// file; the screens can be changed while the application runs, as if monitors were plugged in or out.
class OffscreenScreens {
public:
  explicit OffscreenScreens(const QStringList& names);
  ~OffscreenScreens();
  OffscreenScreens(const OffscreenScreens&) = delete;
  OffscreenScreens& operator=(const OffscreenScreens&) = delete;

  // Replaces the screens by these, in this order; screens whose names stay keep their objects.
  void change(const QStringList& names);

private:
  QTemporaryDir _dir;
  QByteArray _platform;
  int _argc = 3;
  char _name[8] = "test";
  char _option[16] = "-platform";
  char* _argv[4] = {_name, _option, nullptr, nullptr};
  std::unique_ptr<QGuiApplication> _application;
};

}  // namespace desktop::videowall::test
