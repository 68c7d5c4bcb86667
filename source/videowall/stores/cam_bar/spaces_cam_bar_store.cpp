/*
 * Keeps a window of the spaces list filled as the view scrolls. The view reports each delegate it
 * creates; near an end of the window this turns into a page request, which goes out as a signal
 * and is answered through updateSpaceItems. The two exhausted flags tell where an end of the list
 * is reached and also hold back further requests while one is pending.
 */
#include "spaces_cam_bar_store.h"

#include "videowall/model/pagination.h"

#include <QLoggingCategory>

#include <cstdlib>

namespace desktop::videowall {
namespace {

Q_LOGGING_CATEGORY(spaceCambarStore, "space_cambar_store")

// The view is this close to either end of the window when the next page is fetched.
constexpr int kBackwardTriggerRow = 12;
constexpr int kForwardTriggerRows = 13;
// Compared with the previous index, not the new one: a step up to row 12 comes from row 13, which
// is still below 14.
constexpr int kBackwardFetchRows = 14;

}  // namespace

SpacesCamBarStore::SpacesCamBarStore(AbstractStore* parent)
    : ISpacesCamBarStore(parent), _model(new orvo::desktop::SpacesCambarModel(this)) {
  connect(_model, &orvo::desktop::SpacesCambarModel::rowCountChanged, this, &ISpacesCamBarStore::sizeChanged);
  // Every request turns loading on here; updateSpaceItems turns it off.
  connect(this, &SpacesCamBarStore::newDataRequested, this, [this] { setIsLoading(true); });
}

QString SpacesCamBarStore::getSearchPhrase() const {
  return _searchPhrase;
}

// Tells the scroll direction from the previous index. A jump of more than one row is only recorded
// and fetches nothing.
void SpacesCamBarStore::lastCreatedItem(qsizetype index) {
  if (size() == 0 || (_backwardExhausted && _forwardExhausted)) {
    return;
  }
  const qsizetype delta = _lastCreatedIndex - index;
  if (delta == 0) {
    return;
  }
  if (std::abs(delta) <= 1) {
    if (index <= kBackwardTriggerRow && _lastCreatedIndex > index) {
      fetchMoreBackward();
    } else if (index >= size() - kForwardTriggerRows) {
      // The check inside still sees the previous index. With 50 rows the trigger row is 37:
      // stepping from 36 to 37 fetches nothing, the step from 37 to 38 does.
      fetchMoreForward();
    }
  }
  _lastCreatedIndex = static_cast<int>(index);
}

void SpacesCamBarStore::setSearchPhrase(const QString& phrase) {
  clearItems();
  // Must follow clearItems, which empties the phrase.
  _searchPhrase = phrase;
  Q_EMIT newDataRequested(model::firstSpacesPage());
}

// Leaves the rows in place until the answer comes. An empty token is passed on as no token.
void SpacesCamBarStore::loadSpaces(QString token) {
  Q_EMIT newDataRequested(model::spacesPageAround(token.isEmpty() ? std::nullopt
                                                                  : std::optional(token.toStdString())));
}

void SpacesCamBarStore::clearItems() {
  _model->clearItems();
  _searchPhrase = QString();
}

int SpacesCamBarStore::size() const {
  return _model->rowCount();
}

QAbstractListModel* SpacesCamBarStore::getSpacesModel() {
  return _model;
}

void SpacesCamBarStore::updateSpaceItems(const std::vector<CambarSpace>& items, qint64 limit, bool forward) {
  // Fewer items than asked for mean that the list ends in that direction: 25 items for a limit of
  // 40 are a short page.
  const bool shortPage = static_cast<qint64>(items.size()) < limit;
  if (forward) {
    _forwardExhausted = shortPage;
    // Read before the model takes the page, so size() is the old count: a forward page into an
    // empty list has nothing before it, while one into a filled list opens the backward direction
    // again.
    _backwardExhausted = size() == 0;
  } else {
    _forwardExhausted = false;
    _backwardExhausted = shortPage;
  }
  _model->updateSpaceItems(items);
  setIsLoading(false);
}

// An empty list may be fetched whatever the flags say.
bool SpacesCamBarStore::canFetchMoreForward() const {
  if (!_forwardExhausted && _lastCreatedIndex >= size() - kForwardTriggerRows) {
    return true;
  }
  return size() == 0;
}

bool SpacesCamBarStore::canFetchMoreBackward() const {
  return !_backwardExhausted && _lastCreatedIndex < kBackwardFetchRows;
}

void SpacesCamBarStore::fetchMoreForward() {
  if (!canFetchMoreForward()) {
    return;
  }
  // Marks both ends as exhausted so that scrolling asks for nothing more until updateSpaceItems
  // sets the flags from the answer.
  _backwardExhausted = true;
  _forwardExhausted = true;
  model::SpacesPagination pagination;
  if (auto next = model::nextSpacesPage(loadedTokens())) {
    pagination = *next;
  } else {
    pagination.set_forward_inclusive_pagination_token(std::string());
  }
  Q_EMIT newDataRequested(pagination);
}

void SpacesCamBarStore::fetchMoreBackward() {
  if (!canFetchMoreBackward()) {
    qCDebug(spaceCambarStore) << "already loaded or no items to fetch" << _backwardExhausted << _lastCreatedIndex
                              << size();
    return;
  }
  _backwardExhausted = true;
  _forwardExhausted = true;
  model::SpacesPagination pagination;
  if (auto previous = model::previousSpacesPage(loadedTokens())) {
    pagination = *previous;
  } else {
    pagination.set_backward_inclusive_pagination_token(std::string());
  }
  Q_EMIT newDataRequested(pagination);
}

// One token per row in display order, which is what the next and previous page are worked out
// from.
std::vector<std::string> SpacesCamBarStore::loadedTokens() const {
  std::vector<std::string> tokens;
  for (int row = 0; row < size(); ++row) {
    tokens.push_back(_model->data(_model->index(row), orvo::desktop::SpacesCambarModel::PaginationToken)
                         .toString()
                         .toStdString());
  }
  return tokens;
}

}  // namespace desktop::videowall
