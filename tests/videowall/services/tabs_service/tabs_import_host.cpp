// Runs the tabs service over the real desktop link and a real settings database, so that a fake
// desktop application can hand it tabs. Arguments: the desktop application's address and the
// settings database file. Lines on stdin: "context USER [COMPANY]" selects a session context.
// Spaces load a moment after subscribing; the profile of space X is named "Profile X", except
// that spaces whose id starts with "bare" have no profile. Every tabsUpdated prints an event with
// the readiness and the tab names; end of input stores the settings and ends the program.

#include "videowall/services/desktop_ipc_service/recording_services.h"

#include "videowall/configuration/configuration.h"
#include "videowall/services/desktop_ipc_service/desktop_ipc_service_impl.h"
#include "videowall/services/settings_service/settings_service_impl.h"
#include "videowall/services/space_service/space_service.h"
#include "videowall/services/tabs_service/tabs_service_impl.h"

#include <qt_asio/execution_context.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <SQLiteCpp/Database.h>

#include <boost/property_tree/ptree.hpp>

#include <unistd.h>

#include <memory>
#include <string>

using namespace desktop::videowall;
using namespace desktop::videowall::test;

namespace {

class LoadingSpace : public SpaceSubscription {
public:
  explicit LoadingSpace(const QString& id) {
    QTimer::singleShot(10, this, [this, id] {
      if (!id.startsWith("bare")) {
        _space.mutable_profile()->set_name(("Profile " + id).toStdString());
      }
      _loading = false;
      Q_EMIT updated();
    });
  }
  systems::orvo::api::desktop::v2::common::space::Space getSpace() override { return _space; }
  QString getRoomName(const QString&) const override { return {}; }
  bool isLoading() override { return _loading; }

private:
  systems::orvo::api::desktop::v2::common::space::Space _space;
  bool _loading = true;
};

class LoadingSpaces : public SpaceService {
public:
  using SpaceService::SpaceService;
  std::shared_ptr<SpaceSubscription> subscribe(const QString& spaceId) override {
    printEvent("subscribe", {{"space", spaceId}});
    return std::make_shared<LoadingSpace>(spaceId);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QtAsio::ExecutionContext context(QThread::currentThread());
  if (argc < 3) {
    return 2;
  }

  DesktopIpcServiceImpl link(nullptr);
  link.init(configuration::load());
  SettingsServiceImpl settings(
      std::make_shared<SQLite::Database>(argv[2], SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE), nullptr);
  boost::property_tree::ptree settingsConfiguration;
  settingsConfiguration.put("settings_service.save_timeout_seconds", 0);
  settings.init(settingsConfiguration);
  LoadingSpaces spaces(nullptr);
  TabsServiceImpl tabs(&settings, &link, &spaces, nullptr);
  QObject::connect(&tabs, &TabsService::tabsUpdated, [&tabs] {
    QJsonArray names;
    for (const auto& tab : tabs.getTabs()) {
      names.append(QString::fromStdString(tab.name()));
    }
    printEvent("tabs", {{"ready", tabs.isReady()}, {"names", names}});
  });

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  std::string pending;
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buffer[4096];
    const ssize_t size = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (size <= 0) {
      input.setEnabled(false);
      settings.shutdown();
      link.shutdown();
      QCoreApplication::quit();
      return;
    }
    pending.append(buffer, static_cast<size_t>(size));
    for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
      const QStringList words = QString::fromStdString(pending.substr(0, end)).split(' ', Qt::SkipEmptyParts);
      pending.erase(0, end + 1);
      if (words.value(0) == "context") {
        orvo::desktop::videowall::v1::types::SessionContext session;
        session.set_user_id(words.value(1).toStdString());
        if (words.size() > 2) {
          session.mutable_company_context()->set_company_id(words.value(2).toStdString());
        } else {
          session.mutable_user_context();
        }
        tabs.setContext(session);
      }
    }
  });

  link.setHostname(argv[1]);
  return QCoreApplication::exec();
}
