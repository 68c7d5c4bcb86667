#pragma once

#include "videowall/services/channel_ptz_service/channel_ptz_control.h"
#include "videowall/services/channel_ptz_service/channel_ptz_service.h"
#include "videowall/services/channel_ptz_service/ptz_preset_outcome.h"

#include <coro_utils/cancelable.h>

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Orvo::Driftwing {
class IStream;
}

namespace desktop::videowall {

class DriftwingService;
class IPushService;

// Steers one live channel: movement as data-channel commands on the live stream that the channel's
// player already has, presets, home and autofocus through the PTZ cloud service. Lives on the main
// thread; the three services must outlive it.
class ChannelPtzControlImpl : public ChannelPtzControl {
  Q_OBJECT

public:
  ChannelPtzControlImpl(DriftwingService* driftwing, ChannelPtzService* ptzService, IPushService* pushService);
  ~ChannelPtzControlImpl() override;

  void init(const std::string& spaceId, const std::string& videoEdgeId, const std::string& channelId,
            const QString& windowId, bool movable, int maxPresets) override;
  void triggerAutoFocus() override;
  void removePreset(const QString& presetId, const QString& presetName) override;
  void addPreset(const QString& presetName) override;
  void goToPreset(const QString& presetId, const QString& presetName) override;
  void setPreset(const QString& presetId, const QString& presetName) override;
  void goHomePosition() override;
  void setHomePosition() override;
  void getPresets() override;
  void pantilt(int speedX, int speedY) override;
  void zoom(int speed) override;
  void focus(int speed) override;
  void stop() override;

private:
  boost::asio::awaitable<void> getPresetsAsync();
  boost::asio::awaitable<void> addPresetAsync(QString presetName);
  boost::asio::awaitable<void> setPresetAsync(QString presetId, QString presetName);
  boost::asio::awaitable<void> removePresetAsync(QString presetId, QString presetName);
  boost::asio::awaitable<void> goToPresetAsync(QString presetId, QString presetName);
  boost::asio::awaitable<void> setHomePositionAsync();
  boost::asio::awaitable<void> goHomePositionAsync();
  boost::asio::awaitable<void> triggerAutoFocusAsync();

  // Every operation is started alike and never cancelled: the answer of each is shown on its own.
  void start(boost::asio::awaitable<void> operation);
  boost::asio::awaitable<void> run(std::uint64_t id, boost::asio::awaitable<void> operation);
  // The three ids of the channel, as every preset and autofocus request begins.
  template <typename Request>
  Request presetRequest() const;
  template <typename Request>
  Request homeRequest() const;

  void handlePresetsUpdate(const google::protobuf::RepeatedPtrField<CloudPtzPreset>& presets);
  void handleBadRequest(std::string_view key);
  void handlePresetsLimitExceeded();
  void showSuccess(const QString& title);
  // The stream to steer with, or null after logging why a movement cannot go out.
  Orvo::Driftwing::IStream* movableStream(const char* command) const;

  std::string m_spaceId;
  std::string m_videoEdgeId;
  std::string m_channelId;
  QString m_windowId;
  int m_maxPresets = 0;
  DriftwingService* m_driftwing;
  ChannelPtzService* m_ptzService;
  IPushService* m_pushService;
  std::shared_ptr<Orvo::Driftwing::IStream> m_stream;
  // The running operations' handles: held only so that each runs to its answer; with the control
  // they go, and the answers that come later are dropped.
  std::map<std::uint64_t, CoroUtils::Cancelable> m_operations;
  std::uint64_t m_lastOperation = 0;
};

}  // namespace desktop::videowall
