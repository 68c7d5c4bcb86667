#pragma once

#include <QDebug>
#include <QHashFunctions>
#include <QString>

namespace desktop::videowall {

// One video channel: its space, its video edge and the channel on that edge.
struct QSourceId {
  QString spaceId;
  QString videoEdgeId;
  QString channelId;

  bool operator==(const QSourceId&) const = default;
  // All three parts are known.
  bool isValid() const { return !spaceId.isEmpty() && !videoEdgeId.isEmpty() && !channelId.isEmpty(); }
};

inline size_t qHash(const QSourceId& id, size_t seed = 0) noexcept {
  return qHashMulti(seed, id.spaceId, id.videoEdgeId, id.channelId);
}

inline QDebug operator<<(QDebug debug, const QSourceId& id) {
  const QDebugStateSaver saver(debug);
  debug.nospace().noquote() << "QSourceId(spaceId=" << id.spaceId << ",videoEdgeId=" << id.videoEdgeId
                            << ",channelId=" << id.channelId << ")";
  return debug;
}

}  // namespace desktop::videowall
