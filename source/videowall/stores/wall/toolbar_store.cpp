/*
 * Passes toolbar requests on: opening the camera settings goes to the desktop IPC service with the
 * ids as UTF-8 strings, and the global sound switch ends in the store's own property. The service
 * pointer must stay valid for as long as such requests can come.
 */
#include "toolbar_store.h"

#include "videowall/services/desktop_ipc_service/desktop_ipc_service.h"

#include <QLoggingCategory>

namespace desktop::videowall {
namespace {
Q_LOGGING_CATEGORY(lcToolbarStore, "toolbar_store")
}

ToolbarStore::ToolbarStore(DesktopIpcService* desktopIpcService, AbstractStore* parent)
    : IToolbarStore(parent), _desktopIpcService(desktopIpcService) {}

void ToolbarStore::openCameraSettingsPopup(const QString& spaceId, const QString& primaryEdgeId,
                                           const QString& primaryChannelGuid) {
  qCInfo(lcToolbarStore) << "Parent app is allowed to set foreground wnd";
  _desktopIpcService->openVideoEdgeSettings(spaceId.toStdString(), primaryEdgeId.toStdString(),
                                            primaryChannelGuid.toStdString());
}

void ToolbarStore::setGlobalSound(bool enabled) {
  setIsGlobalSoundEnabled(enabled);
}

}  // namespace desktop::videowall
