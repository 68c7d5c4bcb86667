/*
 * Implements the accessors of a tab store's bindable values: a getter, a setter and a bindable
 * handle for each. The setters go through setValue(), which removes a binding installed on the
 * property; the property then emits its change signal itself if the value differs, so no emit
 * appears here. The values are independent at this level: writing one does not update another.
 */
#include "i_tab_store.h"

namespace desktop::videowall {

ITabStore::ITabStore(AbstractStore* parent) : AbstractStore(parent) {}

// Reading through value() inside a binding registers the dependency, so a binding that calls this
// getter runs again when the list changes.
QStringList ITabStore::channelsInGrid() const {
  return _channelsInGrid.value();
}

void ITabStore::setChannelsInGrid(const QStringList& value) {
  _channelsInGrid.setValue(value);
}

QBindable<QStringList> ITabStore::bindableChannelsInGrid() {
  return &_channelsInGrid;
}

bool ITabStore::isPlayerStoreLoading() const {
  return _isPlayerStoreLoading.value();
}

void ITabStore::setIsPlayerStoreLoading(bool value) {
  _isPlayerStoreLoading.setValue(value);
}

QBindable<bool> ITabStore::bindableIsPlayerStoreLoading() {
  return &_isPlayerStoreLoading;
}

int ITabStore::selectedIndex() const {
  return _selectedIndex.value();
}

// Takes any int, without a check against the rows and columns of the grid.
void ITabStore::setSelectedIndex(int value) {
  _selectedIndex.setValue(value);
}

QBindable<int> ITabStore::bindableSelectedIndex() {
  return &_selectedIndex;
}

QList<int> ITabStore::highlightedCells() const {
  return _highlightedCells.value();
}

// Lists compare element by element: writing {1, 2} over {1, 2} emits nothing, writing {2, 1} does.
void ITabStore::setHighlightedCells(const QList<int>& value) {
  _highlightedCells.setValue(value);
}

QBindable<QList<int>> ITabStore::bindableHighlightedCells() {
  return &_highlightedCells;
}

bool ITabStore::allPlayersPlayLive() const {
  return _allPlayersPlayLive.value();
}

void ITabStore::setAllPlayersPlayLive(bool value) {
  _allPlayersPlayLive.setValue(value);
}

QBindable<bool> ITabStore::bindableAllPlayersPlayLive() {
  return &_allPlayersPlayLive;
}

int ITabStore::videoPlaybackFilterMask() const {
  return _videoPlaybackFilterMask.value();
}

void ITabStore::setVideoPlaybackFilterMask(int value) {
  _videoPlaybackFilterMask.setValue(value);
}

QBindable<int> ITabStore::bindableVideoPlaybackFilterMask() {
  return &_videoPlaybackFilterMask;
}

double ITabStore::videoPlaybackSpeed() const {
  return _videoPlaybackSpeed.value();
}

// Records the number only; updateVideoPlaybackSpeed() is a separate operation, left to the
// implementation.
void ITabStore::setVideoPlaybackSpeed(double value) {
  _videoPlaybackSpeed.setValue(value);
}

QBindable<double> ITabStore::bindableVideoPlaybackSpeed() {
  return &_videoPlaybackSpeed;
}

QVariantList ITabStore::availableVideoPlaybackSpeeds() const {
  return _availableVideoPlaybackSpeeds.value();
}

void ITabStore::setAvailableVideoPlaybackSpeeds(const QVariantList& value) {
  _availableVideoPlaybackSpeeds.setValue(value);
}

QBindable<QVariantList> ITabStore::bindableAvailableVideoPlaybackSpeeds() {
  return &_availableVideoPlaybackSpeeds;
}

IPlayerStore* ITabStore::playerStore() const {
  return _playerStore.value();
}

// Takes no ownership: the replaced player is not deleted, and deleting a player does not reset the
// property to null.
void ITabStore::setPlayerStore(IPlayerStore* value) {
  _playerStore.setValue(value);
}

QBindable<IPlayerStore*> ITabStore::bindablePlayerStore() {
  return &_playerStore;
}

bool ITabStore::isGlobalSoundEnabled() const {
  return _isGlobalSoundEnabled.value();
}

void ITabStore::setIsGlobalSoundEnabled(bool value) {
  _isGlobalSoundEnabled.setValue(value);
}

QBindable<bool> ITabStore::bindableIsGlobalSoundEnabled() {
  return &_isGlobalSoundEnabled;
}

int ITabStore::limitExceededValue() const {
  return _limitExceededValue.value();
}

// A direct write like this ends a binding made earlier through bindableLimitExceededValue().
void ITabStore::setLimitExceededValue(int value) {
  _limitExceededValue.setValue(value);
}

QBindable<int> ITabStore::bindableLimitExceededValue() {
  return &_limitExceededValue;
}

}  // namespace desktop::videowall
