#pragma once

#include "videowall/services/service.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdint>

namespace desktop::videowall {

// Downloaded metadata fragments (activities, figures) kept between openings of the same archive.
class ICloudArchiveStorageService : public Service {
  Q_OBJECT

public:
  using Service::Service;

  // Replaces a fragment stored under the same key.
  virtual void saveFragment(std::uint64_t id, QString type, QString videoEdgeId, QString channelId,
                            std::chrono::seconds startTime, QByteArray data) = 0;
  // Empty when nothing (or an empty fragment) is stored.
  virtual QByteArray loadFragment(std::uint64_t id, QString type, QString videoEdgeId, QString channelId) = 0;
};

}  // namespace desktop::videowall
