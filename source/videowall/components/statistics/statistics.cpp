/*
 * Looks up entries of a WebRTC report by type and id and prints their counters as growth since the
 * report before. buildStatisticsString runs the three append methods in the order the lines are
 * shown. Each takes its last counters from previous(), formats the differences and then stores the
 * new counters in values, so the read has to come before the store. A counter missing from a
 * report falls back to its last value, which shows as no growth and keeps the baseline. getSrflxIP
 * works on the SDP text alone and touches no state.
 */
#include "statistics.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

namespace VideoWall::Components {

namespace {

// The first entry of the given type; an empty map when there is none.
QVariantMap entryOfType(const QJsonArray& report, const QString& type) {
  // An array element that is not an object becomes an empty one through toObject(), so it is
  // passed over without an error.
  for (const QJsonValue& value : report) {
    const QJsonObject object = value.toObject();
    if (object.value(QStringLiteral("type")).toString() == type) {
      return object.toVariantMap();
    }
  }
  return {};
}

// The first entry of the given type for which `match` holds; nullopt when there is none.
template <typename Match>
std::optional<QVariantMap> findEntry(const QJsonArray& report, const QString& type, Match match) {
  for (const QJsonValue& value : report) {
    const QJsonObject object = value.toObject();
    // The type is tested first, so `match` sees entries of that type only.
    if (object.value(QStringLiteral("type")).toString() == type && match(object)) {
      return object.toVariantMap();
    }
  }
  return std::nullopt;
}

// The fallback applies only when the member is absent; a member that is present but null comes
// back as it is.
QVariant read(const QVariantMap& entry, const QString& member, const QVariant& fallback) {
  return entry.value(member, fallback);
}

uint64_t readBytes(const QVariantMap& entry, const QString& member, const QVariant& fallback) {
  return read(entry, member, fallback).toULongLong();
}

// Keeps the low 32 bits. The callers subtract in uint32_t as well, so a counter that passes 2^32
// still gives the right step: from 4294967290 to 4294967300, kept as 4, the difference is 10.
uint32_t readCount(const QVariantMap& entry, const QString& member, const QVariant& fallback) {
  return static_cast<uint32_t>(read(entry, member, fallback).toULongLong());
}

}  // namespace

// Each call moves the baseline, so building twice from one report shows zero growth the second
// time. The list holds one DCP entry, three transport entries, then two track entries or none.
QList<QString> Statistics::buildStatisticsString(const QJsonArray& report, const std::string& sdp, int streamNumber) {
  QList<QString> lines;
  appendDCP(report, lines);
  appendPTransport(report, sdp, lines);
  appendTrackAndFrames(report, streamNumber, lines);
  return lines;
}

// A key not stored yet gives two zeros, so the first report shows its counters in full.
std::pair<QVariant, QVariant> Statistics::previous(const QString& key) const {
  return values.value(key, {QVariant(0), QVariant(0)});
}

void Statistics::appendDCP(const QJsonArray& report, QList<QString>& lines) {
  const QVariantMap entry = entryOfType(report, QStringLiteral("data-channel"));
  const auto [lastBytesIn, lastBytesOut] = previous(QStringLiteral("dcpBytes"));
  const auto [lastMsgIn, lastMsgOut] = previous(QStringLiteral("dcpMsg"));
  const uint64_t bytesIn = readBytes(entry, QStringLiteral("bytesReceived"), lastBytesIn);
  const uint64_t bytesOut = readBytes(entry, QStringLiteral("bytesSent"), lastBytesOut);
  const uint32_t msgIn = readCount(entry, QStringLiteral("messagesReceived"), lastMsgIn);
  const uint32_t msgOut = readCount(entry, QStringLiteral("messagesSent"), lastMsgOut);
  const QString state = read(entry, QStringLiteral("state"), QStringLiteral("unknown")).toString();

  // The unsigned subtraction wraps when a counter starts over, and the signed cast turns that into
  // a negative number: 500 after 2000 gives -1500, printed as "-1500 bytes".
  const auto bytesInDiff = static_cast<int64_t>(bytesIn - lastBytesIn.toULongLong());
  const auto bytesOutDiff = static_cast<int64_t>(bytesOut - lastBytesOut.toULongLong());
  const uint32_t msgInDiff = msgIn - static_cast<uint32_t>(lastMsgIn.toULongLong());
  const uint32_t msgOutDiff = msgOut - static_cast<uint32_t>(lastMsgOut.toULongLong());
  // The three-string arg fills %1 to %3 at once; each later arg takes the lowest marker left, so
  // the calls must stay in this order.
  lines.append(QStringLiteral("DCP: %1 ↓%2 ↑%3,\nMSG: ↓%4 ↑%5")
                   .arg(state, bytesToStr(bytesInDiff), bytesToStr(bytesOutDiff))
                   .arg(msgInDiff)
                   .arg(msgOutDiff));
  values[QStringLiteral("dcpBytes")] = {QVariant::fromValue(bytesIn), QVariant::fromValue(bytesOut)};
  values[QStringLiteral("dcpMsg")] = {QVariant::fromValue(msgIn), QVariant::fromValue(msgOut)};
}

void Statistics::appendPTransport(const QJsonArray& report, const std::string& sdp, QList<QString>& lines) {
  const QVariantMap transport = entryOfType(report, QStringLiteral("transport"));
  // The transport entry names the pair in use by its id. When no pair matches, `pair` is an empty
  // map and both its round trip time and its state print as "unknown".
  const QString pairId = transport.value(QStringLiteral("selectedCandidatePairId")).toString();
  const QVariantMap pair =
      findEntry(report, QStringLiteral("candidate-pair"), [&](const QJsonObject& object) {
        return object.value(QStringLiteral("id")).toString() == pairId;
      }).value_or(QVariantMap{});
  lines.append(QStringLiteral("%1, rtt: %2, %3")
                   .arg(getSrflxIP(sdp),
                        read(pair, QStringLiteral("currentRoundTripTime"), QStringLiteral("unknown")).toString(),
                        read(pair, QStringLiteral("state"), QStringLiteral("unknown")).toString()));

  const auto [lastBytesIn, lastBytesOut] = previous(QStringLiteral("transportBytes"));
  const uint64_t bytesIn = readBytes(transport, QStringLiteral("bytesReceived"), lastBytesIn);
  const uint64_t bytesOut = readBytes(transport, QStringLiteral("bytesSent"), lastBytesOut);
  lines.append(QStringLiteral("Transport: ↓%1 ↑%2")
                   .arg(bytesToStr(static_cast<int64_t>(bytesIn - lastBytesIn.toULongLong())),
                        bytesToStr(static_cast<int64_t>(bytesOut - lastBytesOut.toULongLong()))));
  values[QStringLiteral("transportBytes")] = {QVariant::fromValue(bytesIn), QVariant::fromValue(bytesOut)};

  const auto [lastPacketsIn, lastPacketsOut] = previous(QStringLiteral("transportPackets"));
  const uint32_t packetsIn = readCount(transport, QStringLiteral("packetsReceived"), lastPacketsIn);
  const uint32_t packetsOut = readCount(transport, QStringLiteral("packetsSent"), lastPacketsOut);
  const QString dtlsState = read(transport, QStringLiteral("dtlsState"), QStringLiteral("unknown")).toString();
  lines.append(QStringLiteral("Packets: ↓%1 ↑%2 state: %3")
                   .arg(packetsIn - static_cast<uint32_t>(lastPacketsIn.toULongLong()))
                   .arg(packetsOut - static_cast<uint32_t>(lastPacketsOut.toULongLong()))
                   .arg(dtlsState));
  values[QStringLiteral("transportPackets")] = {QVariant::fromValue(packetsIn), QVariant::fromValue(packetsOut)};
}

// Follows ids through the report: track to inbound-rtp by trackId, then to codec by codecId. A
// miss at any step returns before `values` is touched, so no line is added and the next complete
// report shows the growth over the whole gap.
void Statistics::appendTrackAndFrames(const QJsonArray& report, int streamNumber, QList<QString>& lines) {
  // Stream 3 looks for a trackIdentifier that ends in "3-v"; the first such track in the report is
  // taken.
  const QString suffix = QStringLiteral("%1-v").arg(streamNumber);
  const auto track = findEntry(report, QStringLiteral("track"), [&](const QJsonObject& object) {
    return object.value(QStringLiteral("trackIdentifier")).toString().endsWith(suffix);
  });
  if (!track) {
    return;
  }
  const QString trackId = track->value(QStringLiteral("id")).toString();
  const auto inbound = findEntry(report, QStringLiteral("inbound-rtp"), [&](const QJsonObject& object) {
    return object.value(QStringLiteral("trackId")).toString() == trackId;
  });
  if (!inbound) {
    return;
  }
  const QString codecId = inbound->value(QStringLiteral("codecId")).toString();
  const auto codec = findEntry(report, QStringLiteral("codec"), [&](const QJsonObject& object) {
    return object.value(QStringLiteral("id")).toString() == codecId;
  });
  if (!codec) {
    return;
  }

  const QVariant lastTrackBytes = previous(QStringLiteral("trackBytes")).first;
  const uint64_t trackBytes = readBytes(*inbound, QStringLiteral("bytesReceived"), lastTrackBytes);
  const double fps = read(*inbound, QStringLiteral("framesPerSecond"), 0).toDouble();
  // The byte growth is not divided by time, so the figure is per second when reports come one
  // second apart. The frame rate is rounded to a whole number: 29.97 prints as 30.
  lines.append(QStringLiteral("Track: %1x%2, %3, %4 fps, %5/s")
                   .arg(read(*inbound, QStringLiteral("frameWidth"), 0).toLongLong())
                   .arg(read(*inbound, QStringLiteral("frameHeight"), 0).toLongLong())
                   .arg(read(*codec, QStringLiteral("mimeType"), QStringLiteral("unknown")).toString())
                   .arg(std::llround(fps))
                   .arg(bytesToStr(static_cast<int64_t>(trackBytes - lastTrackBytes.toULongLong()))));
  // There is one counter here, so the second half of the pair is a filler that is not read back.
  values[QStringLiteral("trackBytes")] = {QVariant::fromValue(trackBytes), QVariant(0)};

  const QVariant lastFrames = previous(QStringLiteral("frames")).first;
  const uint32_t frames = readCount(*inbound, QStringLiteral("framesReceived"), lastFrames);
  // Only the received frames are a difference; dropped frames and freezes print as the totals the
  // report carries.
  lines.append(QStringLiteral("Frames: ↓%1 ✂:%2, ❄:%3")
                   .arg(frames - static_cast<uint32_t>(lastFrames.toULongLong()))
                   .arg(read(*track, QStringLiteral("framesDropped"), 0).toULongLong())
                   .arg(read(*inbound, QStringLiteral("freezeCount"), 0).toULongLong()));
  values[QStringLiteral("frames")] = {QVariant::fromValue(frames), QVariant(0)};
}

// Up to 1000 the number prints as bytes, from 1001 in units of 1000 with six significant digits:
// 1001 gives "1.001 kb" and 1234567 gives "1234.57 kb". Negative values take the bytes branch.
QString Statistics::bytesToStr(long long bytes) {
  if (bytes >= 1001) {
    return QStringLiteral("%1 %2").arg(QString::number(static_cast<double>(bytes) / 1000.0, 'g', 6),
                                       QStringLiteral("kb"));
  }
  return QStringLiteral("%1 %2").arg(QString::number(static_cast<double>(bytes), 'g', 6), QStringLiteral("bytes"));
}

QString Statistics::getSrflxIP(const std::string& sdp) {
  // Matches a dotted IPv4 address followed by a space and a port. Group 1 is the whole address,
  // group 2 only its last repeated part, group 3 the port. Compiled once, on the first call.
  static const QRegularExpression address(QStringLiteral(R"((\d{1,3}(\.\d{1,3}){3}) (\d{1,5}))"));
  const std::size_t srflx = sdp.find("srflx");
  // The 11 is the length of "a=candidate", so the search below can reach a line starting no later
  // than "srflx" itself. Without "srflx" the window is the whole text and the last candidate line
  // is used.
  const std::size_t windowEnd = srflx == std::string::npos ? sdp.size() : std::min(sdp.size(), srflx + 11);
  const std::string_view window(sdp.data(), windowEnd);
  const std::string_view candidate = "a=candidate";
  // The last candidate line that starts, and names itself, inside the window.
  if (windowEnd < candidate.size()) {
    // Returning here keeps the unsigned subtraction below from wrapping on a short text.
    return QStringLiteral("IP address unknown");
  }
  const std::size_t lineStart = window.rfind(candidate, windowEnd - candidate.size());
  if (lineStart == std::string_view::npos) {
    return QStringLiteral("IP address unknown");
  }
  const std::size_t limit = srflx == std::string::npos ? sdp.size() - lineStart : srflx;
  const QString text = QString::fromStdString(sdp.substr(lineStart, limit));
  // match() gives the first hit. In a candidate line the connection address stands before the
  // related one, and the latter is followed by "rport", not by digits, so it does not fit the
  // pattern.
  const QRegularExpressionMatch match = address.match(text);
  if (!match.hasMatch()) {
    return QStringLiteral("IP address unknown");
  }
  return QStringLiteral("%1:%2").arg(match.captured(1), match.captured(3));
}

// Must also run when counters start over, such as on a new connection, or the next differences are
// taken against the old one.
void Statistics::clear() {
  values.clear();
}

}  // namespace VideoWall::Components
