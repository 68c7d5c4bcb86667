/*
 * Switches the camera bar between its three states and keeps the child stores in step with them.
 * The public open calls end in updateCambarState, which first swaps the stores and sends their
 * change signals and only then sets the state, so a slot of those signals still reads the old
 * cambarState. The spaces store stays for the life of the camera bar, while the channels and
 * search stores are made on entering their state and released on leaving it. The spaces list leads
 * to either of the other two, the search leads to the channels, and both lead back to the spaces
 * list.
 */
#include "multi_space_cam_bar_store_impl.h"

#include <QDebug>
#include <QMetaEnum>

namespace desktop::videowall {
namespace {

// A child store leaves the tree at once and is deleted once control is back in the event loop: the
// signal or QML handler that made the camera bar drop it may still be running inside it.
void release(QObject* store) {
  if (store) {
    store->setParent(nullptr);
    store->deleteLater();
  }
}

}  // namespace

MultiSpaceCamBarStoreImpl::MultiSpaceCamBarStoreImpl(AbstractStore* parent)
    : MultiSpaceCamBarStore(parent), _spacesStore(context()->createStore<ISpacesCamBarStore>(this)) {
  _spacesStore->loadSpaces(QString());
}

// The children go while this object's own members still exist; left to QObject's destructor, they
// would go after those. A QPointer whose store is already gone gives null, and deleting null does
// nothing.
MultiSpaceCamBarStoreImpl::~MultiSpaceCamBarStoreImpl() {
  delete _searchStore.data();
  delete _spacesStore.data();
  delete _channelsStore.data();
}

ChannelsCamBarStore* MultiSpaceCamBarStoreImpl::getChannelsCambarStore() const {
  return _channelsStore;
}

ISpacesCamBarStore* MultiSpaceCamBarStoreImpl::getSpacesCambarStore() const {
  return _spacesStore;
}

SearchCamBarStore* MultiSpaceCamBarStoreImpl::getSearchCambarStore() const {
  return _searchStore;
}

QString MultiSpaceCamBarStoreImpl::activeSpaceName() const {
  return _activeSpaceName;
}

QString MultiSpaceCamBarStoreImpl::spaceId() const {
  return _spaceId;
}

void MultiSpaceCamBarStoreImpl::openSpacesList() {
  updateCambarState(CambarState::Spaces);
}

void MultiSpaceCamBarStoreImpl::openSpace(const QString& spaceId) {
  if (cambarState() == CambarState::Channels) {
    qCritical() << "Cannot open space from another space:" << spaceId;
    return;
  }
  // Set before the switch, because setUpChannelsStore hands _spaceId to the new store.
  _spaceId = spaceId;
  updateCambarState(CambarState::Channels);
}

void MultiSpaceCamBarStoreImpl::openSearch() {
  if (cambarState() != CambarState::Spaces) {
    qCritical() << "Cannot open search from state:" << QMetaEnum::fromType<CambarState>().valueToKey(
                                                               static_cast<int>(cambarState()));
    return;
  }
  updateCambarState(CambarState::Search);
}

void MultiSpaceCamBarStoreImpl::startDrag(const QString& spaceId) {
  Q_EMIT dragStarted(spaceId);
}

void MultiSpaceCamBarStoreImpl::drop(Qt::DropAction action) {
  Q_EMIT dragFinished(action == Qt::MoveAction);
}

void MultiSpaceCamBarStoreImpl::updateCambarState(CambarState state) {
  if (state == cambarState()) {
    return;
  }
  switch (state) {
    case CambarState::Spaces:
      resetChannelsStore();
      // The list of spaces always announces that no search store is left.
      removeSearchStore();
      Q_EMIT searchStoreChanged(nullptr);
      break;
    case CambarState::Channels:
      if (removeSearchStore()) {
        Q_EMIT searchStoreChanged(nullptr);
      }
      setUpChannelsStore();
      break;
    case CambarState::Search: {
      SearchCamBarStore* created = context()->createStore<SearchCamBarStore>(this);
      release(_searchStore.data());
      _searchStore = created;
      Q_EMIT searchStoreChanged(created);
      break;
    }
    default:
      qWarning() << "Unsupported CambarState:" << state;
      return;
  }
  setCambarState(state);
}

void MultiSpaceCamBarStoreImpl::resetChannelsStore() {
  ChannelsCamBarStore* old = _channelsStore.data();
  _channelsStore = nullptr;
  if (old) {
    // The released store lives on until the event loop deletes it; cut off here, it can no longer
    // rename the space or send the camera bar back to the list.
    disconnect(old, nullptr, this, nullptr);
    release(old);
  }
  _spaceId.clear();
  setActiveSpaceName(QString());
  Q_EMIT channelsStoreChanged(nullptr);
}

void MultiSpaceCamBarStoreImpl::setUpChannelsStore() {
  ChannelsCamBarStore* created = context()->createStore<ChannelsCamBarStore>(this);
  if (ChannelsCamBarStore* old = _channelsStore.data()) {
    disconnect(old, nullptr, this, nullptr);
    release(old);
  }
  _channelsStore = created;
  connect(created, &ChannelsCamBarStore::spaceNameChanged, this, &MultiSpaceCamBarStoreImpl::setActiveSpaceName);
  connect(created, &ChannelsCamBarStore::errorOccurred, this, &MultiSpaceCamBarStoreImpl::openSpacesList);
  connect(created, &ChannelsCamBarStore::addSectionToWallRequested, this, &MultiSpaceCamBarStore::cellsLoaded);
  // Comes after the connections, so that a signal the store sends while taking the id is not
  // missed.
  created->setSpaceId(_spaceId);
  Q_EMIT channelsStoreChanged(created);
}

bool MultiSpaceCamBarStoreImpl::removeSearchStore() {
  SearchCamBarStore* old = _searchStore.data();
  _searchStore = nullptr;
  release(old);
  return old != nullptr;
}

void MultiSpaceCamBarStoreImpl::setActiveSpaceName(const QString& name) {
  if (name == _activeSpaceName) {
    return;
  }
  // Stored before the signal, so a slot that asks activeSpaceName() gets the new name.
  _activeSpaceName = name;
  Q_EMIT activeSpaceNameChanged(name);
}

}  // namespace desktop::videowall
