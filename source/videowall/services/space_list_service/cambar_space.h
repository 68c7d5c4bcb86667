#pragma once

#include <QString>

#include <cstdint>

// One space of a page of the camera bar's spaces list.
struct CambarSpace {
  QString spaceId;
  QString spaceName;
  QString hubId;
  QString iconSource;     // the last 64x64 profile image
  QString previewSource;  // the last 300x300 profile image
  QString paginationToken;
  // 1 online, 2 offline, 0 anything else.
  int32_t hubConnectionStatus = 0;

  bool operator==(const CambarSpace&) const = default;
};
