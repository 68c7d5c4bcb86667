/*
 * Gives access to the bindable flags of the PTZ bar. Each flag has the same trio: a getter, a
 * setter and a QBindable through which other code can bind to it or observe it. No signal is
 * emitted by hand, because the property members declared in the header do that on change.
 */
#include "videowall/stores/player/ptz_store.h"

namespace desktop::videowall {

bool PtzStore::canZoom() const {
  // Called inside a binding, value() also records the dependency, so that binding is evaluated
  // again when the flag changes.
  return _canZoom.value();
}

void PtzStore::setCanZoom(bool value) {
  // Removes any binding set through bindableCanZoom(), then notifies only if the value differs.
  // The other setters work alike.
  _canZoom.setValue(value);
}

QBindable<bool> PtzStore::bindableCanZoom() {
  // The handle refers to the member itself, so it must not outlive the store.
  return &_canZoom;
}

bool PtzStore::canFocus() const {
  return _canFocus.value();
}

void PtzStore::setCanFocus(bool value) {
  _canFocus.setValue(value);
}

QBindable<bool> PtzStore::bindableCanFocus() {
  return &_canFocus;
}

bool PtzStore::canPantilt() const {
  return _canPantilt.value();
}

void PtzStore::setCanPantilt(bool value) {
  _canPantilt.setValue(value);
}

QBindable<bool> PtzStore::bindableCanPantilt() {
  return &_canPantilt;
}

bool PtzStore::canIris() const {
  return _canIris.value();
}

void PtzStore::setCanIris(bool value) {
  _canIris.setValue(value);
}

QBindable<bool> PtzStore::bindableCanIris() {
  return &_canIris;
}

bool PtzStore::canAutoFocus() const {
  return _canAutoFocus.value();
}

void PtzStore::setCanAutoFocus(bool value) {
  _canAutoFocus.setValue(value);
}

QBindable<bool> PtzStore::bindableCanAutoFocus() {
  return &_canAutoFocus;
}

bool PtzStore::havePresets() const {
  return _havePresets.value();
}

void PtzStore::setHavePresets(bool value) {
  _havePresets.setValue(value);
}

QBindable<bool> PtzStore::bindableHavePresets() {
  return &_havePresets;
}

bool PtzStore::haveHomePosition() const {
  return _haveHomePosition.value();
}

void PtzStore::setHaveHomePosition(bool value) {
  _haveHomePosition.setValue(value);
}

QBindable<bool> PtzStore::bindableHaveHomePosition() {
  return &_haveHomePosition;
}

bool PtzStore::arePresetsLoading() const {
  return _arePresetsLoading.value();
}

void PtzStore::setArePresetsLoading(bool value) {
  _arePresetsLoading.setValue(value);
}

QBindable<bool> PtzStore::bindableArePresetsLoading() {
  return &_arePresetsLoading;
}

bool PtzStore::isOperationInProgress() const {
  return _isOperationInProgress.value();
}

void PtzStore::setIsOperationInProgress(bool value) {
  _isOperationInProgress.setValue(value);
}

QBindable<bool> PtzStore::bindableIsOperationInProgress() {
  return &_isOperationInProgress;
}

}  // namespace desktop::videowall
