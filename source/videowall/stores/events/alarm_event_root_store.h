#pragma once

#include "i_alarm_event_root_store.h"

#include <qsyncable/qs_list_model.h>

#include <memory>

namespace desktop::videowall {

class AlarmEventRootStore : public IAlarmEventRootStore {
  Q_OBJECT

public:
  // At most windowLimit event windows are open at once (error windows do not count against it, but
  // are closed as the oldest like any other); -1 means no limit.
  AlarmEventRootStore(std::shared_ptr<StoreContext> context, int windowLimit);

  QAbstractItemModel* windows() override;
  void openEvent(AlarmEvent event) override;
  void openInvalidEvent(Alarm::Error error) override;
  void closeEvent(qint64 id) override;
  void setCompanyID(QString id) override;

  void closeAll();

private:
  void closeFirst();
  void addStore(AbstractStore* store, bool isError);

  QSListModel _windows;
  quint64 _nextId = 0;
  int _windowLimit;
  QString _companyId;
};

}  // namespace desktop::videowall
