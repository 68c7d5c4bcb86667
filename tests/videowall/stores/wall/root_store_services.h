#pragma once

#include "../player/session_cloud_service.h"

#include "videowall/services/channel_preview_service/channel_preview_service.h"
#include "videowall/services/monitors_service/monitors_service.h"
#include "videowall/services/platform_service/i_platform_service.h"
#include "videowall/services/tabs_service/tabs_service.h"

#include <QGuiApplication>
#include <QList>
#include <QScreen>

#include <string>
#include <vector>

// Stand-ins for the services the root store and its window stores use, for the root store's tests.
namespace desktop::videowall::test {

// The application's screens as they are, the system's screen changes passed on, and every status
// report kept; the test sends the commands.
class FakeMonitorsService : public MonitorsService {
  Q_OBJECT

public:
  explicit FakeMonitorsService(QObject* parent) : MonitorsService(parent) {
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &MonitorsService::screenAdded);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &MonitorsService::screenRemoved);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &MonitorsService::primaryScreenChanged);
  }

  void updateMonitorsStatus(const std::vector<MonitorStatus>& statuses) override { reports.push_back(statuses); }
  QList<QScreen*> screens() const override { return QGuiApplication::screens(); }
  bool isHighlightActive() const override { return false; }
  std::vector<Monitor> monitors() const override { return {}; }
  void openMonitor(const std::string&) override {}
  void saveAndCloseMonitor(const std::string&) override {}
  void discardAndCloseMonitor(const std::string&) override {}
  void setHighlightRequested(bool) override {}

  std::vector<std::vector<MonitorStatus>> reports;
};

// Previews are nobody's concern here.
class NoChannelPreviewService : public ChannelPreviewService {
  Q_OBJECT

public:
  using ChannelPreviewService::ChannelPreviewService;

  std::shared_ptr<ChannelPreviewSubscription> subscribe(QString, QString, QString) override { return nullptr; }
  std::optional<Preview> getPreview(QString, QString, QString) override { return std::nullopt; }
  void updatePreview(const QString&, const QString&, const QString&, Preview) override {}
};

// Counts what the root store hands on.
class CountingPlatformService : public IPlatformService {
  Q_OBJECT

public:
  using IPlatformService::IPlatformService;

  void onWindowStoreCreated(QObject* windowStore) override { windowStores.push_back(windowStore); }
  void onWindowCreated(QObject* window) override { windows.push_back(window); }

  std::vector<QObject*> windowStores;
  std::vector<QObject*> windows;
};

}  // namespace desktop::videowall::test
