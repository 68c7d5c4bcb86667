#pragma once

#include "direct_export_archive_ui_service.h"

#include <QPointer>

class QQmlEngine;

namespace desktop::videowall {

class DirectExportStore;
class IPlatformService;
class ServiceContainer;

// Owns the download-manager window and its store, opened by the first export and raised by later
// ones; tells the desktop application whether exports are running.
class DirectExportArchiveUIServiceImpl : public DirectExportArchiveUIService {
  Q_OBJECT

public:
  DirectExportArchiveUIServiceImpl(QQmlEngine& engine, const ServiceContainer& container,
                                   IPlatformService& platformService, QObject* parent);

  void shutdown() override;

  void openWindow() override;
  void closeWindow() override;
  void cancelDirectExports() override;
  bool hasRunningExports() const override;

private Q_SLOTS:
  void onDirectExportsStatus(uint nofActiveExports);
  void onCancelDirectExportsCommand();

private:
  void releaseStore();

  QQmlEngine& m_engine;
  const ServiceContainer& m_container;
  QPointer<QObject> m_window;
  QPointer<DirectExportStore> m_store;
  IPlatformService& m_platformService;
  bool m_hasRunningExports = false;
};

}  // namespace desktop::videowall
