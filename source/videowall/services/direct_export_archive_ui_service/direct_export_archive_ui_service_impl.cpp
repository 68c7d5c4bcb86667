#include "direct_export_archive_ui_service_impl.h"

#include "direct_export_store.h"
#include "videowall/services/platform_service/i_platform_service.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include <spdlog/spdlog.h>

namespace desktop::videowall {

namespace {
const QUrl kWindowUrl(QStringLiteral("qrc:/qt/qml/videowall/views/DownloadManager.qml"));
}  // namespace

DirectExportArchiveUIServiceImpl::DirectExportArchiveUIServiceImpl(QQmlEngine& engine,
                                                                   const ServiceContainer& container,
                                                                   IPlatformService& platformService, QObject* parent)
    : DirectExportArchiveUIService(parent), m_engine(engine), m_container(container), m_platformService(platformService) {}

void DirectExportArchiveUIServiceImpl::shutdown() {
  releaseStore();
}

void DirectExportArchiveUIServiceImpl::openWindow() {
  if (m_window && m_store) {
    Q_EMIT m_store->showDownloadManager();
    return;
  }
  QQmlComponent component(&m_engine, kWindowUrl, this);
  if (component.isError()) {
    spdlog::error("Download manager window failed: {}", component.errorString().toStdString());
    return;
  }
  m_store = new DirectExportStore(m_container, this);
  connect(m_store, &DirectExportStore::exportsStatus, this, &DirectExportArchiveUIServiceImpl::onDirectExportsStatus);
  connect(m_store, &DirectExportStore::closeDownloadManager, this, &DirectExportArchiveUIServiceImpl::closeWindow);
  m_window = component.createWithInitialProperties({{"store", QVariant::fromValue(m_store.data())}});
  if (!m_window) {
    spdlog::error("Download manager window failed: {}", component.errorString().toStdString());
    m_store->deleteLater();
    m_store = nullptr;
    return;
  }
  QQmlEngine::setObjectOwnership(m_window, QQmlEngine::CppOwnership);
  connect(m_window, &QObject::destroyed, this, [this] {
    m_window = nullptr;
    releaseStore();
  });
  m_platformService.onWindowCreated(m_window);
}

void DirectExportArchiveUIServiceImpl::closeWindow() {
  if (m_window) {
    m_window->deleteLater();
    m_window = nullptr;
  }
}

void DirectExportArchiveUIServiceImpl::cancelDirectExports() {
  if (m_store) {
    m_store->cancelActiveExports();
  }
}

bool DirectExportArchiveUIServiceImpl::hasRunningExports() const {
  return m_hasRunningExports;
}

void DirectExportArchiveUIServiceImpl::onDirectExportsStatus(uint nofActiveExports) {
  if (m_store) {
    Q_EMIT m_store->showDownloadManager();
  }
  m_hasRunningExports = nofActiveExports != 0;
  Q_EMIT updateExportStatus();
}

void DirectExportArchiveUIServiceImpl::onCancelDirectExportsCommand() {
  cancelDirectExports();
}

void DirectExportArchiveUIServiceImpl::releaseStore() {
  if (m_store) {
    m_store->cancelActiveExports();
    m_store->deleteLater();
    m_store = nullptr;
  }
}

}  // namespace desktop::videowall
