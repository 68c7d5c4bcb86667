#pragma once

#include "videowall/stores/cam_bar/i_spaces_cam_bar_store.h"
#include "videowall/stores/cam_bar/search_cambar_state_class.h"
#include "videowall/stores/framework/abstract_store.h"

#include <QPointer>
#include <QProperty>
#include <QString>
#include <QTimer>

namespace desktop::videowall {

// The camera bar's search: the phrase typed, processed 300 ms after its last change, and the spaces
// that match it in a spaces list of its own.
class SearchCamBarStore : public AbstractStore {
  Q_OBJECT
  Q_PROPERTY(desktop::videowall::ISpacesCamBarStore* spacesStore READ spacesStore NOTIFY spacesStoreChanged)
  Q_PROPERTY(desktop::videowall::SearchCambarStateClass::SearchCambarState searchCambarState READ searchCambarState
                 NOTIFY searchCambarStateChanged BINDABLE bindableSearchCambarState FINAL)
  Q_PROPERTY(QString searchPhrase READ searchPhrase WRITE setSearchPhrase NOTIFY searchPhraseChanged BINDABLE
                 bindableSearchPhrase FINAL)

public:
  using SearchCambarState = SearchCambarStateClass::SearchCambarState;

  static constexpr int kDebounceMs = 300;

  // Creates its spaces store through the context; that store requests nothing until a phrase is
  // processed.
  explicit SearchCamBarStore(AbstractStore* parent);

  // Null in state Channels.
  ISpacesCamBarStore* spacesStore() const { return _spacesStore; }
  SearchCambarState searchCambarState() const { return _searchCambarState; }
  QBindable<SearchCambarState> bindableSearchCambarState() { return &_searchCambarState; }
  QString searchPhrase() const { return _searchPhrase; }
  void setSearchPhrase(const QString& value) { _searchPhrase = value; }
  QBindable<QString> bindableSearchPhrase() { return &_searchPhrase; }

  // Replaces the spaces store (a new one for Spaces, none for Channels), clears the phrase and then
  // sets the state; nothing when the state is the current one.
  Q_INVOKABLE void updateState(desktop::videowall::SearchCambarStateClass::SearchCambarState state);

Q_SIGNALS:
  void spacesStoreChanged(desktop::videowall::ISpacesCamBarStore* store);
  void searchCambarStateChanged(desktop::videowall::SearchCambarStateClass::SearchCambarState value);
  void searchPhraseChanged(QString value);

private:
  void onSearchPhraseChanged();
  void processSearchPhrase();
  // The old store leaves the tree at once and is deleted later: a QML handler of one of its
  // delegates may be what replaced it.
  void releaseSpacesStore();

  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(SearchCamBarStore, SearchCambarState, _searchCambarState,
                                       SearchCambarState::Spaces, &SearchCamBarStore::searchCambarStateChanged)
  Q_OBJECT_BINDABLE_PROPERTY(SearchCamBarStore, QString, _searchPhrase, &SearchCamBarStore::searchPhraseChanged)
  QPointer<ISpacesCamBarStore> _spacesStore;
  QTimer* _debounce = nullptr;
};

}  // namespace desktop::videowall
