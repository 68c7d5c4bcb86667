/*
 * Applies the answers of one space's stream to a device table and publishes the result. A success
 * goes through onSuccess(), which changes m_devices and m_order, rebuilds m_hubDevices from them
 * and emits updated(); a failure of either kind empties all three and emits errorOccurred(). The
 * messages themselves are kept because a state or malfunction update names just one field, which
 * is changed in the stored message before the records are built again.
 */
#include "videowall/services/light_hub_devices_service/light_hub_devices_subscription_impl.h"

#include <QLoggingCategory>

#include <algorithm>
#include <utility>

namespace desktop::videowall {

Q_LOGGING_CATEGORY(light_hub_devices_subscription, "light_hub_devices_subscription")

namespace {

using UpdateType = systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::UpdateType;

// Hub "H1" and device "D2" give "H1_D2"; device messages and update ids are both keyed this way,
// so an update finds its device.
QString joinKey(const std::string& hubId, const std::string& deviceId) {
  const std::string key = hubId + "_" + deviceId;
  return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

}  // namespace

LightHubDevicesSubscriptionImpl::LightHubDevicesSubscriptionImpl(QString spaceId) : m_spaceId(std::move(spaceId)) {}

// The list is implicitly shared, so one that a reader already holds does not change when the next
// answer rebuilds m_hubDevices.
QList<LightHubDevice> LightHubDevicesSubscriptionImpl::getHubDevices() const { return m_hubDevices; }

std::optional<LightHubDevice> LightHubDevicesSubscriptionImpl::getHubDevice(const QString& hubId,
                                                                            const QString& deviceId) const {
  const auto found = std::find_if(m_hubDevices.begin(), m_hubDevices.end(), [&](const LightHubDevice& device) {
    return device.hubId == hubId && device.profile.id == deviceId;
  });
  if (found == m_hubDevices.end()) {
    return std::nullopt;
  }
  return *found;
}

bool LightHubDevicesSubscriptionImpl::isLoading() const { return m_loading; }

LightHubDevicesSubscriptionImpl::Request LightHubDevicesSubscriptionImpl::createRequest() const {
  Request request;
  request.set_space_id(m_spaceId.toStdString());
  return request;
}

void LightHubDevicesSubscriptionImpl::onResponse(const Response& response) {
  // Cleared first because a failure sets it again through clearData().
  m_loading = false;
  switch (response.response_case()) {
    case Response::kFailure: onFailure(response.failure()); break;
    case Response::kSuccess: onSuccess(response.success()); break;
    case Response::RESPONSE_NOT_SET: break;
  }
}

void LightHubDevicesSubscriptionImpl::onFinished() {}

// Failure of the call itself, as opposed to a failure that arrives as an answer of the stream.
void LightHubDevicesSubscriptionImpl::onFailure(const grpc::Status& status) {
  qCCritical(light_hub_devices_subscription).noquote() << "Light hub devices subscription failed with status:"
                                             << static_cast<int>(status.error_code())
                                             << QString::fromStdString(status.error_message());
  // The data goes before the signal, so a reader that looks during errorOccurred() finds no
  // devices and isLoading() true.
  clearData();
  Q_EMIT errorOccurred(status.error_code() == grpc::StatusCode::PERMISSION_DENIED ? Server::kPermissionDenied
                                                                                 : Server::kUnknown);
}

void LightHubDevicesSubscriptionImpl::onFailure(const Response::Failure& failure) {
  clearData();
  Q_EMIT errorOccurred(failure.error_case() == Response::Failure::kBadRequest ? Server::kBadRequest
                                                                              : Server::kUnknown);
}

void LightHubDevicesSubscriptionImpl::onSuccess(const Response::Success& success) {
  switch (success.success_case()) {
    case Response::Success::kUpdates: applyUpdates(success.updates()); break;
    case Response::Success::kSnapshot: applySnapshot(success.snapshot()); break;
    case Response::Success::SUCCESS_NOT_SET: return;
  }
  // Rebuilt in full by way of m_order, since QHash has no dependable order. Every key in m_order
  // must be in m_devices, or value() would yield a blank device here.
  m_hubDevices.clear();
  m_hubDevices.reserve(m_order.size());
  for (const QString& key : std::as_const(m_order)) {
    m_hubDevices.append(makeLightHubDevice(m_devices.value(key)));
  }
  Q_EMIT updated();
}

void LightHubDevicesSubscriptionImpl::applySnapshot(const Response::Success::Snapshot& snapshot) {
  m_devices.clear();
  m_order.clear();
  for (const auto& item : snapshot.light_device_items()) {
    if (item.has_hub_device()) {
      store(deviceKey(item.hub_device()), item.hub_device());
    }
  }
}

// Devices keep the stream's order: a new one goes last, a replaced one keeps its place.
void LightHubDevicesSubscriptionImpl::store(const QString& key, const DeviceMessage& device) {
  // Checked before insert(), which would make the key present and leave it out of m_order.
  if (!m_devices.contains(key)) {
    m_order.append(key);
  }
  m_devices.insert(key, device);
}

void LightHubDevicesSubscriptionImpl::applyUpdates(const Response::Success::Updates& updates) {
  for (const auto& update : updates.updates()) {
    applyUpdate(update);
  }
}

void LightHubDevicesSubscriptionImpl::applyUpdate(const Response::Success::Update& update) {
  const QString key = deviceKey(update.device_id());
  // Empty means that the id names some other kind of device; a joined key has at least the
  // underscore.
  if (key.isEmpty()) {
    return;
  }
  switch (update.update_case()) {
    case Response::Success::Update::kStateUpdate: {
      const auto found = m_devices.find(key);
      if (found == m_devices.end()) {
        qCWarning(light_hub_devices_subscription).noquote() << "State update for unknown device:" << key;
        return;
      }
      auto* states = found->mutable_common_device()->mutable_profile()->mutable_states();
      // The raw number is stored; makeLightHubDevice() turns it to 0 if it lies outside 1 to 11.
      const int state = update.state_update().state();
      const auto present = std::find(states->begin(), states->end(), state);
      // Any type but remove counts as an addition, and a state is not added twice: with 3 and 5
      // stored, adding 5 changes nothing and removing 3 leaves 5.
      if (update.state_update().update_type() == UpdateType::UPDATE_TYPE_REMOVE) {
        if (present != states->end()) {
          states->erase(present);
        }
      } else if (present == states->end()) {
        states->Add(state);
      }
      break;
    }
    case Response::Success::Update::kMalfunctionsUpdate: {
      const auto found = m_devices.find(key);
      if (found != m_devices.end()) {
        found->mutable_common_device()->mutable_profile()->set_malfunctions(update.malfunctions_update());
      }
      break;
    }
    case Response::Success::Update::kSnapshotUpdate: {
      const auto& snapshotUpdate = update.snapshot_update();
      // Removal looks at the key alone, so it needs no device in the item; otherwise store() adds
      // the device or replaces it whole.
      if (snapshotUpdate.update_type() == UpdateType::UPDATE_TYPE_REMOVE) {
        m_devices.remove(key);
        m_order.removeAll(key);
      } else if (snapshotUpdate.light_device_item().has_hub_device()) {
        store(key, snapshotUpdate.light_device_item().hub_device());
      }
      break;
    }
    case Response::Success::Update::kLightSmartLockUpdate:
    case Response::Success::Update::UPDATE_NOT_SET: break;
  }
}

// Returns to the state before the first answer. No signal is sent from here; the callers do that.
void LightHubDevicesSubscriptionImpl::clearData() {
  m_loading = true;
  m_devices.clear();
  m_order.clear();
  m_hubDevices.clear();
}

QString LightHubDevicesSubscriptionImpl::deviceKey(const DeviceMessage& device) {
  return joinKey(device.common_device().hub_id(), device.common_device().profile().id());
}

QString LightHubDevicesSubscriptionImpl::deviceKey(const DeviceId& id) {
  if (!id.has_hub_light_device_id()) {
    return {};
  }
  return joinKey(id.hub_light_device_id().hub_id(), id.hub_light_device_id().device_id());
}

}  // namespace desktop::videowall
