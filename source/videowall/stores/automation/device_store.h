/*
 * Holds what a device button shows and leaves the values and the switch action to a subclass.
 * Texts, image and state look go through setters that compare and signal; the flags and the device
 * state have no setter here, so a subclass that writes them also emits their signals.
 */
#pragma once

#include "videowall/stores/automation/device_state.h"
#include "videowall/stores/framework/abstract_store.h"

#include <QString>

namespace desktop::videowall {

// The QML face of one automation device: its texts, image, state icon and colour, flags, device
// state and the switch action.
class DeviceStore : public AbstractStore {
  Q_OBJECT
  Q_PROPERTY(QString name MEMBER _name WRITE setName NOTIFY nameChanged)
  Q_PROPERTY(QString roomName MEMBER _roomName WRITE setRoomName NOTIFY roomNameChanged)
  Q_PROPERTY(QString deviceImage MEMBER _deviceImage WRITE setDeviceImage NOTIFY deviceImageChanged)
  Q_PROPERTY(bool isLoading MEMBER _isLoading NOTIFY isLoadingChanged)
  Q_PROPERTY(bool isEnabled MEMBER _isEnabled NOTIFY isEnabledChanged)
  Q_PROPERTY(bool isChecked MEMBER _isChecked NOTIFY isCheckedChanged)
  Q_PROPERTY(QString stateIcon MEMBER _stateIcon WRITE setStateIcon NOTIFY stateIconChanged)
  Q_PROPERTY(QString stateColor MEMBER _stateColor WRITE setStateColor NOTIFY stateColorChanged)
  Q_PROPERTY(desktop::videowall::DeviceState::State deviceState MEMBER _deviceState NOTIFY deviceStateChanged)

public:
  static constexpr const char* kStateOnIconPath = "qrc:/qt/qml/Lumora/graphics/icons/SwitchFilled-S.svg";
  static constexpr const char* kStateOffIconPath = "qrc:/qt/qml/Lumora/graphics/icons/SwitchOffFilled-S.svg";
  static constexpr const char* kStateOnColor = "#5ae4aa";
  static constexpr const char* kStateOffColor = "#787878";
  // Goes with the icon of a problem, in place of the on and off colours.
  static constexpr const char* kAttentionColor = "#ff725c";

  using AbstractStore::AbstractStore;

  // Invokable and virtual, so a button can call it without knowing the kind of device.
  Q_INVOKABLE virtual void switchToggle() = 0;

  // These are also the WRITE side of the properties: an assignment from QML takes the same path as
  // one from C++.
  void setName(const QString& value);
  void setRoomName(const QString& value);
  void setDeviceImage(const QString& value);
  void setStateIcon(const QString& value);
  void setStateColor(const QString& value);

Q_SIGNALS:
  void nameChanged(const QString& value);
  void roomNameChanged(const QString& value);
  void deviceImageChanged(const QString& value);
  void isLoadingChanged(bool value);
  void isEnabledChanged(bool value);
  void isCheckedChanged(bool value);
  void stateIconChanged(const QString& value);
  void stateColorChanged(const QString& value);
  // The enumeration is spelled out in full, as in its property, because moc records type names as
  // text.
  void deviceStateChanged(desktop::videowall::DeviceState::State value);

protected:
  // QML reads the fields directly, through MEMBER, so a write that skips the setter and its signal
  // leaves bindings on the old value.
  QString _name;
  QString _roomName;
  QString _deviceImage;
  bool _isLoading = false;
  bool _isEnabled = false;
  bool _isChecked = false;
  QString _stateIcon;
  QString _stateColor;
  DeviceState::State _deviceState = DeviceState::State::Default;
};

}  // namespace desktop::videowall
