/*
 * Turns the tests' calls into JSON commands for the Python child process and decodes the events
 * that come back. Protobuf messages cross as hex text in both directions. A command with a
 * "service" key goes to that named stream, one without it to the video-wall stream.
 */
#include "fake_video_wall_cloud.h"

#include "support/test_paths.h"

namespace desktop::videowall::test {

FakeVideoWallCloud::FakeVideoWallCloud()
    : m_peer(mosaiq::test::sourcePath(
                 "tests/videowall/services/multi_space_videowall_service/fake_video_wall_cloud.py"),
             QStringLiteral("fake video-wall cloud")) {}

void FakeVideoWallCloud::send(const Response& response) {
  // Serialized protobuf may hold zero bytes or bytes that are not valid text, which a JSON string
  // cannot carry; hex digits survive unchanged.
  command({{"send", QString::fromLatin1(QByteArray::fromStdString(response.SerializeAsString()).toHex())}});
}

void FakeVideoWallCloud::end() { command({{"end", true}}); }

void FakeVideoWallCloud::abort(const std::string& code, const std::string& message) {
  command({{"abort", QString::fromStdString(code)}, {"message", QString::fromStdString(message)}});
}

std::vector<FakeVideoWallCloud::Request> FakeVideoWallCloud::requests(int call) {
  std::vector<Request> result;
  for (const QJsonObject& event : events("request")) {
    if (event.value("call").toInt() == call) {
      Request request;
      request.ParseFromString(QByteArray::fromHex(event.value("request").toString().toLatin1()).toStdString());
      result.push_back(request);
    }
  }
  return result;
}

void FakeVideoWallCloud::send(const QString& service, const google::protobuf::Message& response) {
  sendBytes(service, QByteArray::fromStdString(response.SerializeAsString()));
}

// The message overload above ends here too, so well-formed and arbitrary bytes take the same path
// to the child.
void FakeVideoWallCloud::sendBytes(const QString& service, const QByteArray& bytes) {
  command({{"service", service}, {"send", QString::fromLatin1(bytes.toHex())}});
}

void FakeVideoWallCloud::end(const QString& service) { command({{"service", service}, {"end", true}}); }

void FakeVideoWallCloud::abort(const QString& service, const std::string& code, const std::string& message) {
  command({{"service", service},
           {"abort", QString::fromStdString(code)},
           {"message", QString::fromStdString(message)}});
}

std::vector<QJsonObject> FakeVideoWallCloud::events(const QString& kind, const QString& service) {
  std::vector<QJsonObject> result;
  // The events stay in order of arrival, and one that carries no "service" key does not match a
  // named service.
  for (const QJsonObject& event : events(kind)) {
    if (event.value("service").toString() == service) {
      result.push_back(event);
    }
  }
  return result;
}

// Returns the decoded but unparsed bytes, because only the calling template in the header knows
// the message type.
std::vector<QByteArray> FakeVideoWallCloud::requestBytes(const QString& service, int call) {
  std::vector<QByteArray> result;
  for (const QJsonObject& event : events("request", service)) {
    if (event.value("call").toInt() == call) {
      result.push_back(QByteArray::fromHex(event.value("request").toString().toLatin1()));
    }
  }
  return result;
}

}  // namespace desktop::videowall::test
