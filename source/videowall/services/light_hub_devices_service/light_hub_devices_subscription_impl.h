/*
 * Declares what the stream runner needs, which is a request to send and handlers for the answers,
 * the end and the failure of the stream, together with the readers' side of the base class. The
 * handlers write the members below and the getters read them, so a reader sees the state left by
 * the last answer or failure.
 */
#pragma once

#include "videowall/services/light_hub_devices_service/light_hub_devices_subscription.h"

#include <v3/hx27svc/service/stream_light_devices/request.pb.h>
#include <v3/hx27svc/service/stream_light_devices/response.pb.h>

#include <grpcpp/support/status.h>

#include <QHash>
#include <QStringList>

namespace desktop::videowall {

// The device table of one space fed by the light-devices stream: the snapshot replaces it, every
// update is applied in place, and the device records are rebuilt after each successful answer.
class LightHubDevicesSubscriptionImpl : public LightHubDevicesSubscription {
public:
  using Request = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_light_devices::StreamLightDevicesRequest;
  using Response = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_light_devices::StreamLightDevicesResponse;
  using DeviceMessage = systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::hub::device::light::LightHubDevice;
  using DeviceId = systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::space::device::light::LightDeviceId;

  explicit LightHubDevicesSubscriptionImpl(QString spaceId);

  QList<LightHubDevice> getHubDevices() const override;
  std::optional<LightHubDevice> getHubDevice(const QString& hubId, const QString& deviceId) const override;
  bool isLoading() const override;

  // Called by the stream runner.
  Request createRequest() const;
  void onResponse(const Response& response);
  void onFinished();
  void onFailure(const grpc::Status& status);

  static QString deviceKey(const DeviceMessage& device);
  static QString deviceKey(const DeviceId& id);

private:
  void onSuccess(const Response::Success& success);
  // For a failure carried inside an answer; the public overload takes the status of the call.
  void onFailure(const Response::Failure& failure);
  void applySnapshot(const Response::Success::Snapshot& snapshot);
  void applyUpdates(const Response::Success::Updates& updates);
  void applyUpdate(const Response::Success::Update& update);
  void clearData();
  void store(const QString& key, const DeviceMessage& device);

  QString m_spaceId;
  // Messages by deviceKey(); holds the same keys as m_order.
  QHash<QString, DeviceMessage> m_devices;
  // Each key once; a device removed and sent again goes to the end.
  QStringList m_order;
  // Derived from the two above, so a change to them must be followed by a rebuild.
  QList<LightHubDevice> m_hubDevices;
  bool m_loading = true;
};

}  // namespace desktop::videowall
