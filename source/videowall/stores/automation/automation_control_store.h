#pragma once

#include "videowall/stores/framework/abstract_store.h"

#include <QAbstractListModel>

namespace desktop::videowall {

// The store behind the automation panel of one video cell: one row per automation device channel,
// whether the space has automation for this user, and whether the rows are loading.
class AutomationControlStore : public AbstractStore {
  Q_OBJECT
  Q_PROPERTY(QAbstractListModel* model READ getModel CONSTANT)
  Q_PROPERTY(bool isEnabled MEMBER _isEnabled NOTIFY isEnabledChanged)
  Q_PROPERTY(bool isLoading MEMBER _isLoading NOTIFY isLoadingChanged)

public:
  using AbstractStore::AbstractStore;

  virtual QAbstractListModel* getModel() = 0;
  virtual void updateEnableStatus() = 0;
  virtual void openAutomationControl() = 0;
  virtual void closeAutomationControl() = 0;

  bool isEnabled() const { return _isEnabled; }
  bool isLoading() const { return _isLoading; }

Q_SIGNALS:
  void isEnabledChanged(bool value);
  void isLoadingChanged(bool value);

protected:
  bool _isEnabled = false;
  bool _isLoading = false;
};

}  // namespace desktop::videowall
