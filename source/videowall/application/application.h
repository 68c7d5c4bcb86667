#pragma once

#include "service_roster.h"
#include "videowall/services/service_container.h"
#include "videowall/translator/translator.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QTimer>

#include <memory>
#include <span>

namespace QtAsio {
class ExecutionContext;
}

namespace SQLite {
class Database;
}

// The program's Qt application. It owns the service layer: init creates, registers, wires and
// initialises every service; the destructor shuts them down in reverse order before they are
// deleted as its QObject children. While the desktop application is connected it refuses to quit.
class Application : public QApplication {
  Q_OBJECT

public:
  // The kind of program the stores run in.
  enum ApplicationType {
    kKordelApp = 0,
    kVideoWallApp = 1,
  };

  Application(int& argc, char** argv, ApplicationType type);
  ~Application() override;

  // Builds the service layer from the program's roster. Call once, on the main thread, after logging
  // is set up and before the event loop runs; a second call terminates the process.
  void init();
  // The same from a given roster (tests build the layer from rows of their own).
  void init(std::span<const desktop::videowall::ServiceRosterRow> roster);

  // Stops the main-thread execution context (no coroutine step reaches the main thread any more),
  // then every service's gRPC thread. The program calls it when its event loop has ended, before
  // anything that holds calls goes.
  void shutdown();

  ApplicationType getApplicationType() const;

  // For the roster's factories and for the program entry.
  desktop::videowall::ServiceContainer& serviceContainer();
  QQmlApplicationEngine& engine();
  const std::shared_ptr<SQLite::Database>& database() const;

protected:
  bool event(QEvent* e) override;

private:
  using ServiceRosterRow = desktop::videowall::ServiceRosterRow;

  void createDB();
  void createServices(std::span<const ServiceRosterRow> roster, ServiceRosterRow::Stage stage);
  void initCloudServices(std::span<const ServiceRosterRow> roster);
  // Gives the desktop link the proxies that carry its commands to the services.
  void initDesktopIpc();
  // Connected, or lost a moment ago and still being made again: either way the desktop application
  // holds the program.
  bool isHeldByDesktop();
  void onDesktopLinkChanged(bool connected);

  std::unique_ptr<QtAsio::ExecutionContext> _context;
  desktop::videowall::ServiceContainer _services;
  std::shared_ptr<SQLite::Database> _database;
  QQmlApplicationEngine _engine;
  ApplicationType _type;
  desktop::videowall::Translator _translator;
  bool ipcWasConnected = false;
  // Runs from the link's loss until it is back; ends the program when it runs out.
  QTimer _desktopReturn;
};
