#pragma once

#include "videowall/stores/wall/i_toolbar_store.h"

namespace desktop::videowall {

class DesktopIpcService;

// Mirrors the global-sound setting (its factory wires the settings service) and hands the
// camera-settings request to the desktop application.
class ToolbarStore : public IToolbarStore {
  Q_OBJECT

public:
  ToolbarStore(DesktopIpcService* desktopIpcService, AbstractStore* parent);

  Q_INVOKABLE void openCameraSettingsPopup(const QString& spaceId, const QString& primaryEdgeId,
                                           const QString& primaryChannelGuid) override;

public Q_SLOTS:
  void setGlobalSound(bool enabled);

private:
  DesktopIpcService* _desktopIpcService;
};

}  // namespace desktop::videowall
