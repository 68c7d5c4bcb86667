#pragma once

#include <QDebug>
#include <QString>

namespace desktop::videowall {

// The cloud identity of one video source.
struct SourceId {
  QString spaceId;
  QString videoEdgeId;
  QString channelId;

  bool operator==(const SourceId&) const = default;
};

// "SourceId(spaceId=...,videoEdgeId=...,channelId=...)", the form log lines name a source in.
inline QDebug operator<<(QDebug debug, const SourceId& source) {
  const QDebugStateSaver saver(debug);
  debug.nospace().noquote() << "SourceId(spaceId=" << source.spaceId << ",videoEdgeId=" << source.videoEdgeId
                            << ",channelId=" << source.channelId << ")";
  return debug;
}

}  // namespace desktop::videowall
