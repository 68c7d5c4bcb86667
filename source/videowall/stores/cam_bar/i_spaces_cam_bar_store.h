#pragma once

#include "videowall/stores/framework/abstract_store.h"

#include <QAbstractListModel>
#include <QProperty>
#include <QString>

namespace desktop::videowall {

// The camera bar's paged list of spaces.
class ISpacesCamBarStore : public AbstractStore {
  Q_OBJECT
  Q_PROPERTY(int size READ size NOTIFY sizeChanged)
  Q_PROPERTY(QAbstractListModel* spacesModel READ getSpacesModel CONSTANT)
  Q_PROPERTY(bool isLoading READ isLoading WRITE setIsLoading NOTIFY isLoadingChanged BINDABLE bindableIsLoading FINAL)
  // A write only sets the phrase: it neither clears the list nor requests data.
  Q_PROPERTY(QString searchPhrase READ getSearchPhrase WRITE setSearchPhraseValue NOTIFY searchPhraseChanged BINDABLE
                 bindableSearchPhrase FINAL)

public:
  using AbstractStore::AbstractStore;

  bool isLoading() const { return _isLoading; }
  void setIsLoading(bool value) { _isLoading = value; }
  QBindable<bool> bindableIsLoading() { return &_isLoading; }
  void setSearchPhraseValue(const QString& value) { _searchPhrase = value; }
  QBindable<QString> bindableSearchPhrase() { return &_searchPhrase; }

  Q_INVOKABLE virtual QString getSearchPhrase() const = 0;
  // The row of the spaces list that the view created last; further pages are fetched from it.
  Q_INVOKABLE virtual void lastCreatedItem(qsizetype index) = 0;
  // Empties the list, takes the phrase and asks for the first page of the spaces matching it.
  virtual void setSearchPhrase(const QString& phrase) = 0;
  // Asks for the first page (empty token) or for the page around the space with that token.
  virtual void loadSpaces(QString token) = 0;
  // Empties the list and the phrase; requests nothing.
  virtual void clearItems() = 0;
  // Rows of the spaces model.
  virtual int size() const = 0;
  virtual QAbstractListModel* getSpacesModel() = 0;

Q_SIGNALS:
  void isLoadingChanged(bool value);
  void searchPhraseChanged(QString value);
  void sizeChanged(int size);

protected:
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ISpacesCamBarStore, bool, _isLoading, false,
                                       &ISpacesCamBarStore::isLoadingChanged)
  Q_OBJECT_BINDABLE_PROPERTY(ISpacesCamBarStore, QString, _searchPhrase, &ISpacesCamBarStore::searchPhraseChanged)
};

}  // namespace desktop::videowall
