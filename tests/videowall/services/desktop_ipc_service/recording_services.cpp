/*
 * Turns calls on the services into lines on stdout: a method packs its arguments into JSON, mostly
 * as an "args" array in parameter order, and printEvent writes and flushes the line. Setters that
 * a getter answers for also store their value. setMonitors and setRunning work the other way
 * round: they are the test's inputs, print nothing and emit a signal.
 */
#include "recording_services.h"

#include <google/protobuf/util/json_util.h>

#include <QJsonDocument>

#include <cstdio>

namespace desktop::videowall::test {

void printEvent(const QString& name, QJsonObject fields) {
  fields.insert(QStringLiteral("event"), name);
  // Compact JSON has no line breaks and escapes those inside strings, so one event is exactly one
  // line: closeWindow() gives EVENT {"event":"closeWindow"}.
  const QByteArray line = "EVENT " + QJsonDocument(fields).toJson(QJsonDocument::Compact) + "\n";
  std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
  // Output to a pipe is buffered; without the flush a peer waiting for the event would not see it
  // yet.
  std::fflush(stdout);
}

QJsonValue json(const std::string& text) { return QString::fromStdString(text); }

// The order space, video edge, channel is what a reader of the output relies on, as the parts
// carry no names.
QJsonValue json(const QSourceId& id) { return QJsonArray{id.spaceId, id.videoEdgeId, id.channelId}; }

void RecordingCloudService::setConfiguration(const Configuration& configuration) {
  // Kept in full for sessionContext(); the event below carries a JSON rendering of it.
  m_context = configuration.sessionContext;
  QJsonObject metadata;
  for (const auto& [key, value] : configuration.metadata) {
    // The secret values themselves must not show up anywhere in the output: record their length.
    metadata.insert(QString::fromStdString(key), static_cast<int>(value.size()));
  }
  // The context ends up as JSON text inside a JSON string, not as a nested object, so a reader has
  // to parse it a second time.
  std::string context;
  (void)google::protobuf::util::MessageToJsonString(configuration.sessionContext, &context);
  printEvent("setConfiguration", {{"hostname", json(configuration.cloudHostname)},
                                  {"metadataLengths", metadata},
                                  {"useSsl", configuration.useSsl},
                                  {"sessionContext", json(context)}});
}

void RecordingUserSettingsService::setMeasurementSystem(MeasurementSystem system) {
  m_system = system;
  printEvent("setMeasurementSystem", {{"value", static_cast<int>(system)}});
}

void RecordingUserSettingsService::setLocale(const QString& locale) {
  m_locale = locale;
  printEvent("setLocale", {{"value", locale}});
}

void RecordingDoorbellCallService::processIncomingCall(const std::string& spaceId, const std::string& videoEdgeId,
                                                       const std::string& channelId, const std::string& deviceName) {
  printEvent("processIncomingCall",
             {{"args", QJsonArray{json(spaceId), json(videoEdgeId), json(channelId), json(deviceName)}}});
}

void RecordingVideoWidgetUIService::closeWindow() { printEvent("closeWindow"); }

void RecordingVideoWidgetUIService::openLive(const QSourceId& primary, const QSourceId& start) {
  printEvent("openLive", {{"args", QJsonArray{json(primary), json(start)}}});
}

void RecordingVideoWidgetUIService::openArchive(const QSourceId& primary, const QSourceId& start,
                                                long long startTimestamp) {
  // As text: a JSON number would lose the low digits of a large timestamp.
  printEvent("openArchive",
             {{"args", QJsonArray{json(primary), json(start), QString::number(startTimestamp)}}});
}

void RecordingVideoWidgetUIService::openRtsp(const std::string& cameraName, const std::string& url) {
  printEvent("openRtsp", {{"args", QJsonArray{json(cameraName), json(url)}}});
}

void RecordingVideoWidgetUIService::openEzviz(const std::string& cameraName, const EzvizStreamData& data) {
  // The stream data is a nested array without names: its fields are told apart by position, so a
  // new one belongs at the end.
  printEvent("openEzviz",
             {{"args", QJsonArray{json(cameraName),
                                  QJsonArray{json(data.authAddr), json(data.openAddr), json(data.appId),
                                             json(data.accessToken), json(data.serial),
                                             static_cast<qint64>(data.channel), static_cast<qint64>(data.level),
                                             json(data.code)}}}});
}

void RecordingMonitorsService::setMonitors(std::vector<Monitor> monitors) {
  // Stored before the signal, so that a slot calling monitors() gets the new list.
  m_monitors = std::move(monitors);
  Q_EMIT monitorsUpdated();
}

void RecordingMonitorsService::openMonitor(const std::string& monitorId) {
  printEvent("openMonitor", {{"args", QJsonArray{json(monitorId)}}});
}

void RecordingMonitorsService::saveAndCloseMonitor(const std::string& monitorId) {
  printEvent("saveAndCloseMonitor", {{"args", QJsonArray{json(monitorId)}}});
}

void RecordingMonitorsService::discardAndCloseMonitor(const std::string& monitorId) {
  printEvent("discardAndCloseMonitor", {{"args", QJsonArray{json(monitorId)}}});
}

void RecordingMonitorsService::setHighlightRequested(bool requested) {
  printEvent("setHighlightRequested", {{"args", QJsonArray{requested}}});
  m_highlight = requested;
  // Sends the resulting state, not the request: with a single monitor, asking for true still sends
  // false. It is sent even when nothing changed.
  Q_EMIT isHighlightActiveChanged(isHighlightActive());
}

void RecordingDirectExportService::setRunning(bool running) {
  m_running = running;
  // The signal carries no value; a listener asks hasRunningExports(), which is why the flag is set
  // first.
  Q_EMIT updateExportStatus();
}

void RecordingDirectExportService::cancelDirectExports() { printEvent("cancelDirectExports"); }

}  // namespace desktop::videowall::test
