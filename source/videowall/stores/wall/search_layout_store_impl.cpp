/*
 * Keeps a list model of tabs in step with both the tabs service and a text filter. A change of
 * either ends in onTabsUpdated(), which builds the wanted rows anew and patches the model with the
 * difference.
 */
#include "search_layout_store_impl.h"

#include "videowall/services/tabs_service/tabs_service.h"

#include <qsyncable/qs_diff_runner.h>

#include <QVariantList>
#include <QVariantMap>

namespace desktop::videowall {

SearchLayoutStoreImpl::SearchLayoutStoreImpl(TabsService& tabsService, AbstractStore* parent)
    : SearchLayoutStore(parent), _tabsService(tabsService) {
  // Views attach before the first rows may exist.
  _tabs.setRoleNames({"name", "id"});
  connect(this, &SearchLayoutStore::filterChanged, this, &SearchLayoutStoreImpl::onTabsUpdated);
  connect(&_tabsService, &TabsService::tabsUpdated, this, &SearchLayoutStoreImpl::onTabsUpdated);
  onTabsUpdated();
}

QAbstractListModel* SearchLayoutStoreImpl::getTabs() {
  return &_tabs;
}

QString SearchLayoutStoreImpl::getFilter() {
  return _filter;
}

void SearchLayoutStoreImpl::setFilter(QString filter) {
  if (filter == _filter) {
    return;
  }
  _filter = std::move(filter);
  Q_EMIT filterChanged();
}

void SearchLayoutStoreImpl::onTabsUpdated() {
  QVariantList rows;
  for (const auto& tab : _tabsService.getTabs()) {
    const QString name = QString::fromStdString(tab.name());
    // An empty filter is contained in every name, so at the start all tabs are listed.
    if (name.contains(_filter, Qt::CaseInsensitive)) {
      rows.append(QVariantMap{{"name", name}, {"id", QString::fromStdString(tab.id())}});
    }
  }
  QSDiffRunner runner;
  // Rows are matched by id, so a renamed tab updates its row in place instead of being removed and
  // inserted.
  runner.setKeyField("id");
  runner.patch(&_tabs, runner.compare(_tabs.storage(), rows));
}

}  // namespace desktop::videowall
