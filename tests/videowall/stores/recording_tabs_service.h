#pragma once

#include "videowall/services/tabs_service/tabs_service.h"

#include "orvo/desktop/videowall/v1/types/tab.pb.h"

#include <QList>
#include <QString>

#include <functional>
#include <vector>

namespace desktop::videowall::test {

using orvo::desktop::videowall::v1::types::Tab;

// The saved tabs in memory, with every tab handed to changeTab kept in order.
class RecordingTabsService : public TabsService {
  Q_OBJECT

public:
  using TabsService::TabsService;

  void addTab(const Tab& tab) override { tabs.append(tab); }
  void removeTab(QString) override {}
  void changeTab(const Tab& tab) override {
    changed.push_back(tab);
    for (Tab& stored : tabs) {
      if (stored.id() == tab.id()) {
        stored = tab;
      }
    }
    if (handBack) {
      handBack(tab);
    }
  }
  void moveTab(int, int) override {}
  QList<Tab> getTabs() const override { return tabs; }
  bool isReady() const override { return true; }
  model::UserKey owner() const override { return {"u1", {}}; }

  QList<Tab> tabs;
  std::vector<Tab> changed;
  // Where set, gets each changed tab before changeTab returns, as the window store hands it back.
  std::function<void(const Tab&)> handBack;
};

}  // namespace desktop::videowall::test
