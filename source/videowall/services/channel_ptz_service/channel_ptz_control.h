#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace desktop::videowall {

// Steers one live PTZ channel: continuous movement over the live stream's data channel; presets,
// the home position and autofocus through the cloud. Results come back through the signals and the
// window's notifications.
class ChannelPtzControl : public QObject {
  Q_OBJECT

public:
  // A preset as the cloud lists it.
  struct Preset {
    // Bits of `types`.
    static constexpr std::uint64_t kTechnical = 1;
    static constexpr std::uint64_t kAutofocus = 2;

    std::string id;
    std::string name;
    std::uint64_t types = 0;

    bool operator==(const Preset&) const = default;
  };

  using QObject::QObject;

  virtual void init(const std::string& spaceId, const std::string& videoEdgeId, const std::string& channelId,
                    const QString& windowId, bool movable, int maxPresets) = 0;
  virtual void triggerAutoFocus() = 0;
  virtual void removePreset(const QString& presetId, const QString& presetName) = 0;
  virtual void addPreset(const QString& presetName) = 0;
  virtual void goToPreset(const QString& presetId, const QString& presetName) = 0;
  virtual void setPreset(const QString& presetId, const QString& presetName) = 0;
  virtual void goHomePosition() = 0;
  virtual void setHomePosition() = 0;
  virtual void getPresets() = 0;
  // Speeds are clamped to -10..10; the sign is the direction.
  virtual void pantilt(int speedX, int speedY) = 0;
  virtual void zoom(int speed) = 0;
  virtual void focus(int speed) = 0;
  virtual void stop() = 0;

Q_SIGNALS:
  void presetsReady(const std::vector<ChannelPtzControl::Preset>& presets);
  void operationStatusChanged(bool inProgress);
};

}  // namespace desktop::videowall
