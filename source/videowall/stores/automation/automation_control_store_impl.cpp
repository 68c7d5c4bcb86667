/*
 * Finds out whether a space has automation and, while the panel is open, keeps a model row and a
 * device store for its valve channels. The status check and the opening both lead to
 * onSubscriptionUpdate(), which waits until loading is over, publishes isEnabled and then either
 * rebuilds the rows or closes the panel. m_isOpened decides between the two, so a status check on
 * a closed panel lets its subscription go as soon as the answer is in. Stores are kept by key from
 * one update to the next and are released when their channel disappears or the panel closes.
 */
#include "videowall/stores/automation/automation_control_store_impl.h"

#include "videowall/services/automation_control_service/automation_control_service.h"
#include "videowall/stores/automation/valvora_store.h"

#include <qsyncable/qs_diff_runner.h>

#include <QLoggingCategory>
#include <QSet>
#include <QVariantMap>

#include <exception>
#include <variant>

namespace desktop::videowall {

Q_LOGGING_CATEGORY(automation_control_store, "automation_control_store")

namespace {

const QString kValvoraViewPath = QStringLiteral("qrc:/qt/qml/videowall/views/AutomationValvoraView.qml");

}  // namespace

// Asks the service for nothing yet; the subscription is made by updateEnableStatus() or
// openAutomationControl().
AutomationControlStoreImpl::AutomationControlStoreImpl(AutomationControlService& service, const QString& spaceId,
                                                       AbstractStore* parent)
    : AutomationControlStore(parent), m_service(service), m_spaceId(spaceId) {}

// The same object for the store's whole life, as the CONSTANT property demands; updates change its
// rows in place.
QAbstractListModel* AutomationControlStoreImpl::getModel() { return &m_model; }

void AutomationControlStoreImpl::updateEnableStatus() {
  qCInfo(automation_control_store) << "update automation control enable status";
  createAutomationSubscription();
}

void AutomationControlStoreImpl::openAutomationControl() {
  qCInfo(automation_control_store) << "opening automation control";
  // Set before subscribing: a subscription that has already loaded is handled inside the next
  // call, and with the flag still false it would be closed at once.
  m_isOpened = true;
  createAutomationSubscription();
  // Covers the case where the service gave no subscription: onSubscriptionUpdate() was not reached
  // then, so isLoading has not been worked out.
  updateIsLoading();
}

// Loading means waiting for the devices of an open panel: a closed panel, or one whose subscription
// could not be made, waits for nothing.
void AutomationControlStoreImpl::updateIsLoading() {
  setIsLoading(m_isOpened && m_subscription && m_subscription->isLoading());
}

void AutomationControlStoreImpl::closeAutomationControl() {
  qCInfo(automation_control_store) << "closing automation control";
  m_isOpened = false;
  // Cut first, so that an updated() from a subscription that others still hold no longer reaches
  // this store.
  m_subscriptionConnection.disconnect();
  // May run inside the subscription's own updated(); the service defers its destruction.
  m_subscription.reset();
  // The rows go before the stores they point to, and deleteLater() puts the deletion off to the
  // event loop, so views that are just letting go still find live objects.
  m_model.clear();
  updateIsLoading();
  for (const AutomationItem& item : std::as_const(m_deviceStores)) {
    if (item.store) {
      item.store->deleteLater();
    }
  }
  m_deviceStores.clear();
}

void AutomationControlStoreImpl::onSubscriptionUpdate() {
  if (!m_subscription || m_subscription->isLoading()) {
    updateIsLoading();
    return;
  }
  // Closing does not reset isEnabled, so the answer of a status check stays readable after its
  // subscription is gone.
  setIsEnabled(m_subscription->hasAutomation());
  if (_isEnabled && m_isOpened) {
    updateAutomationItems();
  } else {
    qCWarning(automation_control_store) << "automation is not available, closing";
    closeAutomationControl();
  }
}

void AutomationControlStoreImpl::createAutomationSubscription() {
  qCInfo(automation_control_store) << "create automation control subscription";
  if (!m_subscription) {
    m_subscription = m_service.subscribe(m_spaceId);
    if (!m_subscription) {
      return;
    }
    m_subscriptionConnection = connect(m_subscription.get(), &AutomationControlSubscription::updated, this,
                                       &AutomationControlStoreImpl::onSubscriptionUpdate);
  }
  // Called by hand, for a new subscription as for a kept one: if the data is already there, no
  // further updated() may come to report it.
  onSubscriptionUpdate();
}

void AutomationControlStoreImpl::updateAutomationItems() {
  if (!m_subscription || m_subscription->isLoading()) {
    return;
  }
  updateIsLoading();
  QVariantList rows;
  QSet<QString> liveIds;
  for (const LightHubDevice& device : m_subscription->getHubAutomationDevices()) {
    for (const LightHubDevice::SpreadProperty& property : device.spreadProperties) {
      const AutomationItem item =
          createAutomationDeviceStore(device.hubId, device.profile.id, std::get<ValvoraChannel>(property));
      if (item.viewPath.isEmpty() || item.id.isEmpty() || !item.store) {
        continue;
      }
      // The patches need one row per key; channel ids from the cloud may repeat one: the first keeps it.
      if (liveIds.contains(item.id)) {
        if (!m_duplicateKeysTold.contains(item.id)) {
          m_duplicateKeysTold.insert(item.id);
          qCWarning(automation_control_store) << "device channels share a key, keeping the first:" << item.id;
        }
        continue;
      }
      liveIds.insert(item.id);
      rows.append(QVariantMap{{"id", item.id},
                              {"viewPath", item.viewPath},
                              {"store", QVariant::fromValue(item.store.data())}});
    }
  }
  // The old and new rows are matched by id and only the differences are applied, so unchanged rows
  // keep their delegates in the view.
  QSDiffRunner runner;
  runner.setKeyField("id");
  runner.patch(&m_model, runner.compare(m_model.storage(), rows));
  // Runs after the patch, when no row refers to the stores of vanished channels any more.
  for (auto entry = m_deviceStores.begin(); entry != m_deviceStores.end();) {
    if (liveIds.contains(entry.key())) {
      ++entry;
      continue;
    }
    if (entry->store) {
      entry->store->deleteLater();
    }
    entry = m_deviceStores.erase(entry);
  }
}

AutomationControlStoreImpl::AutomationItem AutomationControlStoreImpl::createAutomationDeviceStore(
    const QString& hubId, const QString& deviceId, const ValvoraChannel& channel) {
  // Hub "H1", device "D2" and channel 1 give "H1_D2_1", which serves as both the hash key and the
  // row id.
  const QString key = hubId + "_" + deviceId + "_" + QString::number(channel.id);
  // A known store is reused, so its row compares equal in the diff. The pointer turns null if the
  // store was deleted elsewhere, and a new one is then made under the same key.
  if (const auto found = m_deviceStores.constFind(key);
      found != m_deviceStores.constEnd() && !found->viewPath.isEmpty() && !found->id.isEmpty() && found->store) {
    return *found;
  }
  AutomationItem item;
  item.id = key;
  item.viewPath = kValvoraViewPath;
  // Called from the subscription's signal: a store that cannot be made leaves its row out, and
  // nothing may be thrown through the signal into the stream that delivered the devices.
  try {
    item.store = context()->createStore<ValvoraStore>(this, m_spaceId, hubId, deviceId);
  } catch (const std::exception& error) {
    qCWarning(automation_control_store) << "failed to create the store of device" << key << error.what();
    // The empty item is skipped by updateAutomationItems() and not remembered, so the next update
    // tries again.
    return {};
  }
  m_deviceStores.insert(key, item);
  return item;
}

void AutomationControlStoreImpl::setIsEnabled(bool value) {
  if (_isEnabled != value) {
    _isEnabled = value;
    Q_EMIT isEnabledChanged(value);
  }
}

void AutomationControlStoreImpl::setIsLoading(bool value) {
  if (_isLoading != value) {
    _isLoading = value;
    Q_EMIT isLoadingChanged(value);
  }
}

}  // namespace desktop::videowall
