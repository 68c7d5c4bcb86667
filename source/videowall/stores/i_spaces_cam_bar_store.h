#pragma once

#include "videowall/stores/abstract_store.h"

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
  Q_PROPERTY(QString searchPhrase READ getSearchPhrase WRITE setSearchPhrase NOTIFY searchPhraseChanged BINDABLE
                 bindableSearchPhrase FINAL)

public:
  using AbstractStore::AbstractStore;

  bool isLoading() const { return _isLoading; }
  void setIsLoading(bool value) { _isLoading = value; }
  QBindable<bool> bindableIsLoading() { return &_isLoading; }
  QBindable<QString> bindableSearchPhrase() { return &_searchPhrase; }

  Q_INVOKABLE virtual QString getSearchPhrase() const = 0;
  // The row of the spaces list that the view created last; further pages are fetched from it.
  Q_INVOKABLE virtual void lastCreatedItem(qsizetype index) = 0;
  virtual void setSearchPhrase(const QString& phrase) = 0;
  virtual void loadSpaces(QString phrase) = 0;
  virtual void clearItems() = 0;
  // Rows of the spaces model.
  virtual int size() const = 0;
  virtual QAbstractListModel* getSpacesModel() = 0;

Q_SIGNALS:
  void sizeChanged(int size);
  void isLoadingChanged(bool value);
  void searchPhraseChanged(QString value);

protected:
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ISpacesCamBarStore, bool, _isLoading, false,
                                       &ISpacesCamBarStore::isLoadingChanged)
  Q_OBJECT_BINDABLE_PROPERTY(ISpacesCamBarStore, QString, _searchPhrase, &ISpacesCamBarStore::searchPhraseChanged)
};

}  // namespace desktop::videowall
