#pragma once

#include <chrono>

namespace desktop::videowall {

class AbstractStore;
class CalendarService;
class ChannelPreviewService;
class CloudService;
class DriftwingService;
class IPlayerStore;
class ISimultaneousPlaybackService;
class ISystemPermissionsService;
class PowerManagementService;
class ScreenshotService;
class SettingsService;

// Makes the player stores of a store context. The services are fixed when the factory is
// registered; the simultaneous-playback service may be null.
struct PlayerStoreFactory {
  // How long a power-managed edge is given to boot after a source change before its sources are read
  // again.
  static constexpr std::chrono::milliseconds kBootDelay{30000};

  ChannelPreviewService* channelPreviewService = nullptr;
  DriftwingService* driftwingService = nullptr;
  SettingsService* settingsService = nullptr;
  ISystemPermissionsService* systemPermissionsService = nullptr;
  ISimultaneousPlaybackService* simultaneousPlaybackService = nullptr;
  CalendarService* calendarService = nullptr;
  CloudService* cloudService = nullptr;
  ScreenshotService* screenshotService = nullptr;
  PowerManagementService* powerManagementService = nullptr;

  // A new player store, child of parent, that may offer an access request when the session allows it
  // now: a later change of the session does not reach it.
  IPlayerStore* operator()(AbstractStore* parent) const;
};

}  // namespace desktop::videowall
