#pragma once

#include "videowall/stores/wall/search_layout_store.h"

#include <qsyncable/qs_list_model.h>

namespace desktop::videowall {

class TabsService;

// Rows {"name", "id"} of the tabs whose name contains the filter, ignoring letter case, in the
// tabs service's order; follows the service while it lives.
class SearchLayoutStoreImpl : public SearchLayoutStore {
  Q_OBJECT

public:
  SearchLayoutStoreImpl(TabsService& tabsService, AbstractStore* parent);

  QAbstractListModel* getTabs() override;
  QString getFilter() override;
  void setFilter(QString filter) override;

private Q_SLOTS:
  void onTabsUpdated();

private:
  TabsService& _tabsService;
  QSListModel _tabs;
  QString _filter;
};

}  // namespace desktop::videowall
