#pragma once

#include "v3/hx27svc/service/stream_webrtc/request.pb.h"
#include "v3/hx27svc/service/stream_webrtc/response.pb.h"

#include "support/json_line_peer.h"

#include <QJsonObject>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace Orvo::Driftwing::test {

// The Python fake signalling cloud (fake_signalling_cloud.py) on loopback, run as a child process
// and driven from the test thread.
class FakeSignallingCloud {
 public:
  using Request = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_webrtc::StreamWebrtcRequest;
  using Response = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_webrtc::StreamWebrtcResponse;

  // With "--cameras" every call is answered by a WebRTC camera instead of the test, with
  // "--aiortc" by an aiortc video edge.
  explicit FakeSignallingCloud(const QStringList& arguments = {});

  std::string address() const { return peer_.address(); }

  // Each acts on the newest call.
  void send(const Response& response);
  void end();
  void abort(const std::string& code, const std::string& message);

  std::vector<QJsonObject> events(const QString& kind) { return peer_.events(kind); }
  int callCount() { return static_cast<int>(events("call").size()); }
  bool requestsDone(int call);
  std::vector<Request> requests(int call);
  // The responses the cloud sent on `call`, in order.
  std::vector<Response> responses(int call);
  // Polls until `done` holds; false after the timeout.
  bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Stops the cloud's process (SIGSTOP), and with it every edge it plays, as a frozen edge is;
  // thaw() lets it go on (SIGCONT), false when it ended while frozen.
  void freeze();
  bool thaw();
  // The first request of `call` whose oneof case is `kind`, waiting for it.
  std::optional<Request> waitForRequest(int call, Request::SignalingMessageCase kind, int skip = 0);

 private:
  void command(const QJsonObject& command) { peer_.command(command); }

  mosaiq::test::JsonLinePeer peer_;
};

}  // namespace Orvo::Driftwing::test
