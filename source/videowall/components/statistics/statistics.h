#pragma once

#include <QJsonArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <string>
#include <utility>

namespace VideoWall::Components {

// Turns one WebRTC statistics report into the lines of a player's statistics overlay. Rates and
// counts are differences against the previous report, so one object lives per player.
class Statistics {
public:
  QList<QString> buildStatisticsString(const QJsonArray& report, const std::string& sdp, int streamNumber);

  void appendDCP(const QJsonArray& report, QList<QString>& lines);
  void appendPTransport(const QJsonArray& report, const std::string& sdp, QList<QString>& lines);
  void appendTrackAndFrames(const QJsonArray& report, int streamNumber, QList<QString>& lines);

  static QString bytesToStr(long long bytes);
  // The video edge's reflexive address and port from the remote description.
  static QString getSrflxIP(const std::string& sdp);

  // The next report is measured against zero.
  void clear();

private:
  std::pair<QVariant, QVariant> previous(const QString& key) const;

  QMap<QString, std::pair<QVariant, QVariant>> values;
};

}  // namespace VideoWall::Components
