// Runs the debug server over a recording streaming service whose streams the driving script feeds.
// Arguments: PORT [no-streaming] (the second one runs the server without a streaming service).
// The streaming service refuses a stream without a video edge or channel, as the real one does.
// Lines on stdin, each answered by a "done" event once carried out (stream N is the N-th requested):
//   timeline N UPDATE_TYPE FROM BITS    BITS: one hex byte pair per second, "-" for none
//   status N STATE
//   activity N MASK:END_MS:DURATION_MS...
//   error N CODE
//   streams                              prints every stream request and what became of its stream
//   shutdown                             shuts the server down
// End of input shuts the server down and ends the program.

#include "orvo/video/v1/metadata/metadata.pb.h"
#include "videowall/support/stdin_lines.h"
#include "videowall/support/stream_test_kit.h"

#include "videowall/services/debug_server_service/debug_server_service_impl.h"

#include <qt_asio/execution_context.h>

#include <boost/property_tree/ptree.hpp>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QThread>

#include <cstdio>
#include <string>

using namespace desktop::videowall;
using namespace desktop::videowall::test;

namespace {

void printEvent(const QString& name, QJsonObject fields = {}) {
  fields.insert(QStringLiteral("event"), name);
  const QByteArray line = "EVENT " + QJsonDocument(fields).toJson(QJsonDocument::Compact) + "\n";
  std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
  std::fflush(stdout);
}

QJsonObject describe(const Orvo::Driftwing::StreamRequestData& request, const std::shared_ptr<RecordingStream>& stream) {
  QJsonObject fields{{"id", QString::fromStdString(request.id)},
                     {"channelId", QString::fromStdString(request.channelId)},
                     {"videoEdgeId", QString::fromStdString(request.videoEdgeId)},
                     {"spaceId", QString::fromStdString(request.spaceId)},
                     {"streamType", request.streamType},
                     {"video", request.video},
                     {"audio", request.audio},
                     {"metadata", static_cast<qint64>(request.metadata)},
                     {"live", request.live},
                     {"archiveFrom", static_cast<qint64>(request.archiveFrom)},
                     {"archiveTo", static_cast<qint64>(request.archiveTo)},
                     {"positionUpdateInterval", static_cast<qint64>(request.positionUpdateInterval)},
                     {"held", stream != nullptr}};
  if (stream) {
    QJsonArray playRanges;
    for (const StreamCall& call : stream->calls()) {
      if (call.kind == StreamCall::Kind::kPlayRange) {
        playRanges.append(QJsonArray{static_cast<qint64>(call.from), static_cast<qint64>(call.to),
                                     static_cast<double>(call.speed), call.loop});
      }
    }
    fields.insert("playRanges", playRanges);
    fields.insert("forceRequests", stream->count(StreamCall::Kind::kForceRequest));
  }
  return fields;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QtAsio::ExecutionContext context(QThread::currentThread());
  const QStringList arguments = app.arguments();

  RecordingDriftwingService streaming(nullptr);
  streaming.handsOutStream = [](const Orvo::Driftwing::StreamRequestData& request) {
    return !request.videoEdgeId.empty() && !request.channelId.empty();
  };
  DebugServerServiceImpl server(arguments.value(2) == "no-streaming" ? nullptr : &streaming, nullptr);
  boost::property_tree::ptree settings;
  settings.put("debug_server_service.port", arguments.value(1).toStdString());
  server.init(settings);

  const StdinLines input(
      [&](const std::string& line) {
        const QStringList words = QString::fromStdString(line).split(' ', Qt::SkipEmptyParts);
        const QString command = words.value(0);
        const auto stream = streaming.stream(words.value(1).toULongLong());
        if (command == "timeline" && stream && words.size() == 5) {
          Orvo::Driftwing::Timeline timeline;
          timeline.updateType = words[2].toInt();
          timeline.from = words[3].toLongLong();
          if (words[4] != "-") {
            const QByteArray bits = QByteArray::fromHex(words[4].toLatin1());
            timeline.seconds.assign(bits.begin(), bits.end());
          }
          stream->fireTimeline(std::move(timeline));
        } else if (command == "status" && stream && words.size() == 3) {
          Orvo::Driftwing::Status status;
          status.state = words[2].toInt();
          stream->fireStatus(status);
        } else if (command == "activity" && stream) {
          Orvo::Driftwing::ActivityBatch batch;
          for (const QString& item : words.mid(2)) {
            const QStringList parts = item.split(':');
            batch.activities.push_back({static_cast<uint8_t>(parts.value(0).toUInt()), parts.value(1).toLongLong(),
                                        parts.value(2).toUInt(), true});
          }
          stream->fireActivity(std::move(batch));
        } else if (command == "error" && stream && words.size() == 3) {
          stream->fireConnectionError(static_cast<Orvo::Driftwing::ConnectionError>(words[2].toInt()));
        } else if (command == "streams") {
          QJsonArray streams;
          for (std::size_t index = 0; index < streaming.requests.size(); ++index) {
            streams.append(describe(streaming.requests[index], streaming.stream(index)));
          }
          printEvent("streams", {{"streams", streams}});
        } else if (command == "shutdown") {
          server.shutdown();
        }
        printEvent("done", {{"command", command}});
      },
      [&] {
        server.shutdown();
        QCoreApplication::quit();
      });

  return QCoreApplication::exec();
}
