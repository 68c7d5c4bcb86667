// A program with a watchdog whose main thread misbehaves on request:
//   watchdog_child <logs dir> <attempt delay ms> <attempts count> <mode>
// modes: "frozen" (the main thread stops for good), "healthy:<ms>" (runs its event loop that long,
// then ends with 0), "busy" (the main thread stops until the watchdog has warned about it once, at
// most 20 s, then runs 1 s more and ends with 0), "unconfigured" (frozen, with no watchdog section in
// the configuration), "twice" (the watchdog is initialised a second time).
#include "videowall/services/watchdog_service/watchdog_service.h"

#include "init_logger.h"
#include "log_qt_message_handler.h"

#include <qt_asio/execution_context.h>

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <boost/property_tree/ptree.hpp>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

std::atomic<bool> warned = false;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    return 2;
  }
  desktop::videowall::initLogger("videowall", argv[1], true);
  desktop::videowall::namedLogger("qt");
  // Notes the watchdog's first warning, which ends the "busy" stop: a stop of a fixed length would go
  // unnoticed whenever the watchdog's low-priority thread starts probing only after it, on a loaded
  // machine.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QStringLiteral("attempt 0 failed"))) {
      warned = true;
    }
    desktop::videowall::logQtMessageHandler(type, context, message);
  });

  QCoreApplication application(argc, argv);
  QtAsio::ExecutionContext mainContext(QThread::currentThread());
  const std::string mode = argv[4];
  boost::property_tree::ptree configuration;
  if (mode != "unconfigured") {
    configuration.put("watchdog_service.attempt_delay", argv[2]);
    configuration.put("watchdog_service.attempts_count", argv[3]);
  }
  auto* watchdog = new desktop::videowall::WatchdogService(&application);
  watchdog->init(configuration);
  if (mode == "twice") {
    watchdog->init(configuration);
    return 3;
  }

  const auto afterColon = [&mode] { return std::chrono::milliseconds(std::stoi(mode.substr(mode.find(':') + 1))); };
  if (mode == "frozen" || mode == "unconfigured") {
    std::this_thread::sleep_for(std::chrono::seconds(60));
    return 3;
  }
  if (mode.starts_with("healthy:")) {
    QTimer::singleShot(afterColon(), &application, &QCoreApplication::quit);
  } else if (mode == "busy") {
    QTimer::singleShot(0, &application, [&] {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!warned && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      QTimer::singleShot(1000, &application, &QCoreApplication::quit);
    });
  } else {
    return 2;
  }
  const int code = QCoreApplication::exec();
  watchdog->shutdown();
  // Shutdown ends the watchdog's thread before it returns: later, while the application object is
  // being destroyed, Qt would no longer deliver the event that tells the thread to end.
  if (!watchdog->findChild<QThread*>()->isFinished()) {
    return 4;
  }
  mainContext.shutdownMe();
  delete watchdog;
  return code;
}
