#pragma once

#include <v3/hx27svc/service/stream_multi_space_video_wall/request.pb.h>
#include <v3/hx27svc/service/stream_multi_space_video_wall/response.pb.h>

#include "support/json_line_peer.h"

#include <QJsonObject>

#include <string>
#include <vector>

namespace desktop::videowall::test {

// The Python fake video-wall cloud (fake_video_wall_cloud.py) on loopback, run as a child process
// and driven from the test. Besides the video-wall stream it serves the camera-bar ("cambar"),
// spaces-list ("spaces_list"), light-devices ("light_devices") and home-automation control
// ("home_automation") streams. Its events arrive while the Qt event loop runs.
class FakeVideoWallCloud {
public:
  using Request = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_multi_space_video_wall::
      StreamMultiSpaceVideoWallRequest;
  using Response = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_multi_space_video_wall::
      StreamMultiSpaceVideoWallResponse;

  FakeVideoWallCloud();

  // "127.0.0.1:<port>".
  std::string address() const { return m_peer.address(); }

  // Each acts on the newest call.
  void send(const Response& response);
  void end();
  void abort(const std::string& code, const std::string& message);

  // The events of that kind ("call", "request", "requests_done"), in order.
  std::vector<QJsonObject> events(const QString& kind) { return m_peer.events(kind); }
  size_t callCount() { return events("call").size(); }
  // The requests received on one call, in order.
  std::vector<Request> requests(int call);

  // The same for the calls of another service, counted per service; each acts on its newest call.
  void send(const QString& service, const google::protobuf::Message& response);
  // Bytes that need not parse, sent as the next response.
  void sendBytes(const QString& service, const QByteArray& bytes);
  void end(const QString& service);
  void abort(const QString& service, const std::string& code, const std::string& message);
  std::vector<QJsonObject> events(const QString& kind, const QString& service);
  size_t callCount(const QString& service) { return events("call", service).size(); }
  template <typename Message>
  std::vector<Message> requests(const QString& service, int call) {
    std::vector<Message> result;
    for (const QByteArray& bytes : requestBytes(service, call)) {
      Message request;
      request.ParseFromString(bytes.toStdString());
      result.push_back(request);
    }
    return result;
  }

private:
  std::vector<QByteArray> requestBytes(const QString& service, int call);
  void command(const QJsonObject& command) { m_peer.command(command); }

  mosaiq::test::JsonLinePeer m_peer;
};

}  // namespace desktop::videowall::test
