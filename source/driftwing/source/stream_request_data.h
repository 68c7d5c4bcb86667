#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Orvo::Driftwing {

// What one stream asks for; copied by value wherever it is kept. The kind follows from the fields:
// export when exportRanges is not empty, otherwise live when live is set, otherwise archive.
struct StreamRequestData {
  // Bits of `metadata`.
  static constexpr uint32_t kMetadataThumbnail = 1;
  static constexpr uint32_t kMetadataActivity = 2;
  static constexpr uint32_t kMetadataFigures = 4;
  static constexpr uint32_t kMetadataPirMotion = 8;
  static constexpr uint32_t kMetadataRadarMotion = 16;
  static constexpr int32_t kUnassignedNumericId = 65535;

  std::string id;
  int32_t numericId = kUnassignedNumericId;
  std::string channelId;
  std::string mediaDeviceGuid;
  std::string videoEdgeId;
  std::string spaceId;
  uint32_t requestId = 0;
  int32_t streamType = 0;
  bool audio = false;
  bool video = false;
  bool statistics = false;
  uint32_t metadata = 0;
  bool live = false;
  bool microphone = false;
  bool usePtz = false;
  int64_t archiveFrom = 0;
  int64_t archiveTo = 0;
  std::string groupId;
  int64_t positionUpdateInterval = 0;
  std::vector<std::pair<int64_t, int64_t>> exportRanges;
};

}  // namespace Orvo::Driftwing
