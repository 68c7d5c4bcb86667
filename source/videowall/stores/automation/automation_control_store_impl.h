/*
 * Declares the panel store that turns one space's automation subscription into rows for QML; it
 * holds the subscription only while an answer is awaited or the panel is open.
 */
#pragma once

#include "videowall/components/utils/scoped_connection.h"
#include "videowall/services/automation_control_service/automation_control_subscription.h"
#include "videowall/stores/automation/automation_control_store.h"
#include "videowall/stores/automation/device_store.h"

#include <qsyncable/qs_list_model.h>

#include <QHash>
#include <QPointer>
#include <QSet>

#include <memory>

namespace desktop::videowall {

class AutomationControlService;

class AutomationControlStoreImpl : public AutomationControlStore {
  Q_OBJECT

public:
  AutomationControlStoreImpl(AutomationControlService& service, const QString& spaceId, AbstractStore* parent);

  QAbstractListModel* getModel() override;
  void updateEnableStatus() override;
  void openAutomationControl() override;
  void closeAutomationControl() override;

public Q_SLOTS:
  void onSubscriptionUpdate();

private:
  // What a row is built from. The QPointer turns null when the store is deleted elsewhere, and the
  // entry then no longer counts as reusable.
  struct AutomationItem {
    QPointer<DeviceStore> store;
    QString viewPath;
    QString id;
  };

  void createAutomationSubscription();
  void updateAutomationItems();
  AutomationItem createAutomationDeviceStore(const QString& hubId, const QString& deviceId,
                                             const ValvoraChannel& channel);
  void updateIsLoading();
  void setIsEnabled(bool value);
  void setIsLoading(bool value);

  // Held by reference, so the service must outlive this store.
  AutomationControlService& m_service;
  QString m_spaceId;
  std::shared_ptr<AutomationControlSubscription> m_subscription;
  // Declared after the subscription and therefore destroyed before it.
  utils::ScopedConnection m_subscriptionConnection;
  // Keyed by hub, device and channel id, so that an update finds the store it made earlier.
  QHash<QString, AutomationItem> m_deviceStores;
  QSListModel m_model;
  // Keys the cloud gave twice, told once each: rows are rebuilt at every change.
  QSet<QString> m_duplicateKeysTold;
  bool m_isOpened = false;
};

}  // namespace desktop::videowall
