#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

#include <cstdint>
#include <variant>
#include <vector>

namespace systems::orvo::api::ecosystem::v3 {
namespace commonmodels::hub::device::light::properties {
class ValvoraChannel;
}
namespace hx27svc::commonmodels::hub::device::light {
class LightHubDevice;
}
}  // namespace systems::orvo::api::ecosystem::v3

// One channel of a water valve, as the application keeps it. Enumerated values outside the known
// ones are kept as 0.
struct ValvoraChannel {
  int id = 0;     // 1: the valve's first channel
  int state = 0;  // 1 unknown, 2 off, 3 on
  bool isTransitioning = false;
  std::vector<int> malfunctions;     // 1 battery placement, 2 stuck, 3 finish setup, 4 battery low
  std::vector<int> disabledReasons;  // 1 leakage detected

  bool operator==(const ValvoraChannel&) const = default;
};

// One light device of a hub, as the application keeps it.
struct LightHubDevice {
  enum class Type { Unknown = 0, Valvora = 1, ValvoraBase = 2, Socket = 3 };

  struct DeviceProfile {
    // The numbers of the cloud's device colours, white 1 to green 12.
    enum class DeviceColor {
      Unspecified = 0,
      White = 1,
      Black = 2,
      Fog = 3,
      Grey = 4,
      Graphite = 5,
      Ivory = 6,
      Oyster = 7,
      Olive = 8,
      Red = 9,
      Blue = 10,
      Yellow = 11,
      Green = 12,
    };

    QString id;
    QString name;
    QString roomId;
    QString sortingKey;
    uint32_t malfunctions = 0;
    DeviceColor deviceColor = DeviceColor::Unspecified;
    std::vector<int> states;  // light-device state numbers 1 to 11, others as 0
    bool bypassed = false;
    bool interactionDisabled = false;

    bool operator==(const DeviceProfile&) const = default;
  };

  using SpreadProperty = std::variant<ValvoraChannel>;

  QString hubId;
  Type type = Type::Unknown;
  DeviceProfile profile;
  std::vector<SpreadProperty> spreadProperties;  // the valve channels, in message order

  bool operator==(const LightHubDevice&) const = default;
};

Q_DECLARE_METATYPE(LightHubDevice)

namespace desktop::videowall {

LightHubDevice makeLightHubDevice(
    const systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::hub::device::light::LightHubDevice& device);
ValvoraChannel makeValvoraChannel(
    const systems::orvo::api::ecosystem::v3::commonmodels::hub::device::light::properties::ValvoraChannel& channel);

}  // namespace desktop::videowall
