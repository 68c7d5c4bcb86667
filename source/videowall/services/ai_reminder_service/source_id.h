#pragma once

#include <QString>

namespace desktop::videowall {

// The cloud identity of one video source.
struct SourceId {
  QString spaceId;
  QString videoEdgeId;
  QString channelId;

  bool operator==(const SourceId&) const = default;
};

}  // namespace desktop::videowall
