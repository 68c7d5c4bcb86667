#pragma once

#include "videowall/stores/framework/abstract_store.h"

#include <QAbstractListModel>
#include <QString>

namespace desktop::videowall {

// The layout-search popup of a window: the user's saved tabs whose names contain the filter, and
// the tab the user picked.
class SearchLayoutStore : public AbstractStore {
  Q_OBJECT
  Q_PROPERTY(QString filter READ getFilter WRITE setFilter NOTIFY filterChanged)
  Q_PROPERTY(QAbstractListModel* tabs READ getTabs CONSTANT)

public:
  using AbstractStore::AbstractStore;

  virtual QAbstractListModel* getTabs() = 0;
  virtual QString getFilter() = 0;
  virtual void setFilter(QString filter) = 0;

Q_SIGNALS:
  void filterChanged();
  // Emitted by the view with the picked row's "id"; the window store selects that tab.
  void tabIndexSelected(QString tabId);
};

}  // namespace desktop::videowall
