#pragma once

#include "videowall/services/light_hub_devices_service/light_hub_device.h"
#include "videowall/services/server_error/server_error.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace desktop::videowall {

// The light devices of one space's hubs, kept current by the cloud. Readers re-read on updated().
class LightHubDevicesSubscription : public QObject {
  Q_OBJECT

public:
  using QObject::QObject;

  virtual QList<LightHubDevice> getHubDevices() const = 0;
  virtual std::optional<LightHubDevice> getHubDevice(const QString& hubId, const QString& deviceId) const = 0;
  // True until the first answer of the stream, and again from a failure until the next answer.
  virtual bool isLoading() const = 0;

Q_SIGNALS:
  void updated();
  void errorOccurred(Server::Error e);
};

}  // namespace desktop::videowall
