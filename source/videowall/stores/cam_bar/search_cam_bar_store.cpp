/*
 * Debounces the search phrase and hands it to a spaces store. A change of the phrase restarts a
 * single-shot timer; when it runs out, processSearchPhrase passes on the phrase as it then stands,
 * or empties the list if there is none. updateState swaps the spaces store along with the state.
 */
#include "search_cam_bar_store.h"

#include <QDebug>

namespace desktop::videowall {

SearchCamBarStore::SearchCamBarStore(AbstractStore* parent)
    : AbstractStore(parent), _spacesStore(context()->createStore<ISpacesCamBarStore>(this)), _debounce(new QTimer(this)) {
  connect(this, &SearchCamBarStore::searchPhraseChanged, this, &SearchCamBarStore::onSearchPhraseChanged);
  _debounce->setSingleShot(true);
  connect(_debounce, &QTimer::timeout, this, &SearchCamBarStore::processSearchPhrase);
}

void SearchCamBarStore::updateState(SearchCambarState state) {
  if (state == _searchCambarState.value()) {
    return;
  }
  switch (state) {
    case SearchCambarState::Channels:
      releaseSpacesStore();
      break;
    case SearchCambarState::Spaces: {
      ISpacesCamBarStore* created = context()->createStore<ISpacesCamBarStore>(this);
      releaseSpacesStore();
      _spacesStore = created;
      break;
    }
  }
  Q_EMIT spacesStoreChanged(_spacesStore);
  _searchPhrase = QString();
  _searchCambarState = state;
}

void SearchCamBarStore::onSearchPhraseChanged() {
  // Starting a running timer begins the wait anew, so four quick changes that spell gate lead to
  // one request, for gate.
  _debounce->start(kDebounceMs);
}

void SearchCamBarStore::processSearchPhrase() {
  if (_searchCambarState.value() != SearchCambarState::Spaces) {
    qDebug() << "Search phrase set for channels store, but not implemented yet.";
    return;
  }
  if (!_spacesStore) {
    return;
  }
  const QString phrase = _searchPhrase.value();
  if (phrase.isEmpty()) {
    _spacesStore->clearItems();
  } else {
    _spacesStore->setSearchPhrase(phrase);
  }
}

void SearchCamBarStore::releaseSpacesStore() {
  ISpacesCamBarStore* old = _spacesStore.data();
  _spacesStore = nullptr;
  if (old) {
    // Detached at once but deleted from the event loop, so code of the old store that is still
    // running can finish.
    old->setParent(nullptr);
    old->deleteLater();
  }
}

}  // namespace desktop::videowall
