// A program with the platform service that waits for SIGTERM or SIGINT:
//   platform_service_child <then>
// It prints "ready" once its event loop runs, and "exited <code>" when the loop ended. With <then>
// "raise" it shuts the service down afterwards and raises SIGTERM again, which must now end it.
#include "videowall/services/platform_service/platform_linux_service.h"

#include <QGuiApplication>
#include <QTimer>

#include <boost/property_tree/ptree.hpp>

#include <csignal>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  desktop::videowall::PlatformLinuxService service(&application);
  service.init({});
  QTimer::singleShot(0, &application, [] {
    std::puts("ready");
    std::fflush(stdout);
  });
  const int code = QGuiApplication::exec();
  std::printf("exited %d\n", code);
  std::fflush(stdout);
  service.shutdown();
  if (argc > 1 && std::string(argv[1]) == "raise") {
    std::raise(SIGTERM);
  }
  return code;
}
