#pragma once

#include "videowall/stores/framework/abstract_store.h"

#include <QProperty>
#include <QString>

namespace desktop::videowall {

// The toolbar of a video-wall window: the global-sound button and the camera-settings button.
class IToolbarStore : public AbstractStore {
  Q_OBJECT
  Q_PROPERTY(bool isGlobalSoundEnabled READ isGlobalSoundEnabled WRITE setIsGlobalSoundEnabled NOTIFY
                 isGlobalSoundEnabledChanged BINDABLE bindableIsGlobalSoundEnabled FINAL)

public:
  using AbstractStore::AbstractStore;

  bool isGlobalSoundEnabled() const;
  void setIsGlobalSoundEnabled(bool value);
  QBindable<bool> bindableIsGlobalSoundEnabled();

  // Asks the desktop application to show the settings of that channel.
  Q_INVOKABLE virtual void openCameraSettingsPopup(const QString& spaceId, const QString& primaryEdgeId,
                                                   const QString& primaryChannelGuid) = 0;

Q_SIGNALS:
  void isGlobalSoundEnabledChanged(bool value);
  // The user pressed the sound button; the settings service decides and reports back.
  void toggleGlobalSound();

private:
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IToolbarStore, bool, _isGlobalSoundEnabled, false,
                                       &IToolbarStore::isGlobalSoundEnabledChanged)
};

}  // namespace desktop::videowall
