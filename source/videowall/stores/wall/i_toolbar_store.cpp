/*
 * Keeps the sound flag in a Qt bindable property, whose setter signals only when the value really
 * changes.
 */
#include "i_toolbar_store.h"

namespace desktop::videowall {

bool IToolbarStore::isGlobalSoundEnabled() const {
  return _isGlobalSoundEnabled;
}

void IToolbarStore::setIsGlobalSoundEnabled(bool value) {
  _isGlobalSoundEnabled = value;
}

QBindable<bool> IToolbarStore::bindableIsGlobalSoundEnabled() {
  return &_isGlobalSoundEnabled;
}

}  // namespace desktop::videowall
