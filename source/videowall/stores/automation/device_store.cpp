/*
 * Setters for a device's texts, image and state look, which signal only when the value differs.
 */
#include "videowall/stores/automation/device_store.h"

namespace desktop::videowall {

namespace {

// Shared by the setters so that they keep one order: the field is written before the signal, and a
// handler that reads the property back already gets the new value.
template <typename Signal>
void assign(DeviceStore* store, QString& field, const QString& value, Signal signal) {
  if (field != value) {
    field = value;
    Q_EMIT(store->*signal)(value);
  }
}

}  // namespace

void DeviceStore::setName(const QString& value) { assign(this, _name, value, &DeviceStore::nameChanged); }
void DeviceStore::setRoomName(const QString& value) { assign(this, _roomName, value, &DeviceStore::roomNameChanged); }
void DeviceStore::setDeviceImage(const QString& value) {
  assign(this, _deviceImage, value, &DeviceStore::deviceImageChanged);
}
void DeviceStore::setStateIcon(const QString& value) { assign(this, _stateIcon, value, &DeviceStore::stateIconChanged); }
void DeviceStore::setStateColor(const QString& value) {
  assign(this, _stateColor, value, &DeviceStore::stateColorChanged);
}

}  // namespace desktop::videowall
