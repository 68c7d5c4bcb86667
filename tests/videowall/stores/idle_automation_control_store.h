/*
 * Counts the three commands in public fields that a test can read and returns a null model, so
 * code given this store gets no rows to work on.
 */
#pragma once

#include "videowall/stores/automation/automation_control_store.h"

namespace desktop::videowall::test {

// The automation panel's store, closed and without rows.
class IdleAutomationControlStore : public AutomationControlStore {
  Q_OBJECT

public:
  using AutomationControlStore::AutomationControlStore;
  QAbstractListModel* getModel() override { return nullptr; }
  void updateEnableStatus() override { ++enableStatusUpdates; }
  void openAutomationControl() override { ++opens; }
  void closeAutomationControl() override { ++closes; }

  int enableStatusUpdates = 0;
  int opens = 0;
  int closes = 0;
};

}  // namespace desktop::videowall::test
