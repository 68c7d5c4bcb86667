#pragma once

#include <v3/hx27svc/service/stream_multi_space_video_wall/request.pb.h>
#include <v3/hx27svc/service/stream_multi_space_video_wall/response.pb.h>

#include <QJsonObject>
#include <QProcess>

#include <string>
#include <vector>

namespace desktop::videowall::test {

// The Python fake video-wall cloud (fake_video_wall_cloud.py) on loopback, run as a child process
// and driven from the test. Its events arrive while the Qt event loop runs.
class FakeVideoWallCloud {
public:
  using Request = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_multi_space_video_wall::
      StreamMultiSpaceVideoWallRequest;
  using Response = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_multi_space_video_wall::
      StreamMultiSpaceVideoWallResponse;

  FakeVideoWallCloud();
  ~FakeVideoWallCloud();
  FakeVideoWallCloud(const FakeVideoWallCloud&) = delete;
  FakeVideoWallCloud& operator=(const FakeVideoWallCloud&) = delete;

  // "127.0.0.1:<port>".
  std::string address() const;

  // Each acts on the newest call.
  void send(const Response& response);
  void end();
  void abort(const std::string& code, const std::string& message);

  // The events of that kind ("call", "request", "requests_done"), in order.
  std::vector<QJsonObject> events(const QString& kind);
  size_t callCount() { return events("call").size(); }
  // The requests received on one call, in order.
  std::vector<Request> requests(int call);

private:
  void command(const QJsonObject& command);
  void readLines();

  QProcess m_process;
  QByteArray m_buffer;
  int m_port = 0;
  std::vector<QJsonObject> m_events;
};

}  // namespace desktop::videowall::test
