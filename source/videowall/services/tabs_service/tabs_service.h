#pragma once

#include "videowall/model/session_rules.h"
#include "videowall/services/service.h"

#include "orvo/desktop/videowall/v1/types/tab.pb.h"

#include <QList>
#include <QString>

namespace desktop::videowall {

// The saved tabs (grid layouts) of the signed-in user, in the user's order.
class TabsService : public Service {
  Q_OBJECT

public:
  using Service::Service;

  virtual void addTab(const orvo::desktop::videowall::v1::types::Tab& tab) = 0;
  virtual void removeTab(QString id) = 0;
  // Overwrites the stored tab with the same id, in place.
  virtual void changeTab(const orvo::desktop::videowall::v1::types::Tab& tab) = 0;
  virtual void moveTab(int from, int to) = 0;
  virtual QList<orvo::desktop::videowall::v1::types::Tab> getTabs() const = 0;
  // The user's list is known; before that every change is ignored and the list reads as empty.
  virtual bool isReady() const = 0;
  // Whose list it is: the user and company of the last session context, also before it is known.
  virtual model::UserKey owner() const = 0;

Q_SIGNALS:
  void tabsUpdated();
  // The user removed the saved tab with that id; emitted before the list is saved and tabsUpdated.
  // Nothing else takes a tab away.
  void tabRemoved(const QString& id);
};

}  // namespace desktop::videowall
