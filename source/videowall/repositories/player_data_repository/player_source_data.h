#pragma once

#include <QSize>
#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>

// One way a player may show a channel: the camera itself, its recording on an NVR, or the channel's
// cloud archive.
struct PlayerSourceData {
  // 0 none, 1 primary source, 2 NVR source, 3 cloud-archive source.
  int sourceKind = 0;
  QString videoEdgeId;
  QString channelId;
  QString channelName;
  // For an NVR source the NVR's name.
  QString videoEdgeName;
  // Name of the device's About.Type value, for example "NVR" or "TYPE_UNKNOWN".
  QString videoEdgeType;
  bool isChannelOnline = false;
  bool isEdgeOnline = false;
  bool isMonoChannel = false;
  bool isZombieChannel = false;
  bool hasAccessToLive = false;
  bool hasAccessToArchive = false;
  bool hasAccessToExportArchive = false;
  bool hasAccessToSound = false;
  bool hasAccessToPtz = false;
  bool hasAudio = false;
  bool hasSpeaker = false;
  bool hasArchive = false;
  bool hasSubStream = false;
  bool hasObjectDetection = false;
  bool hasRingDetector = false;
  // 2 pan and tilt, 4 zoom, 8 focus, 16 home position, 32 presets.
  uint32_t ptzFlags = 0;
  int32_t ptzMaxPresets = 0;
  QString timezoneId;
  QSize mainResolution;
  uint32_t audioBitrate = 0;
  uint32_t mainBitrate = 0;
  uint32_t subBitrate = 0;
  // How long an unwatched stream of the channel runs before it is put to sleep; absent when the
  // channel has no power management.
  std::optional<std::chrono::milliseconds> pauseInterval;
  // Offered to the user.
  bool isDisplayed = true;

  bool operator==(const PlayerSourceData&) const = default;
};
