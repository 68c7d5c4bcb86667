/*
 * Drives the fake cloud's child process by JSON commands and learns what happened from the events
 * it reports. Protobuf messages cross in both directions as hex text. The queries go through the
 * events reported so far and pick those of one call, so asking again returns earlier messages too,
 * and the waiting methods simply repeat a query until it is satisfied.
 */
#include "fake_signalling_cloud.h"
#include "support/test_paths.h"

#include <csignal>
#include <sys/types.h>

namespace Orvo::Driftwing::test {

FakeSignallingCloud::FakeSignallingCloud(const QStringList& arguments)
    : peer_(mosaiq::test::sourcePath("tests/driftwing/source/client/fake_signalling_cloud.py"),
            QStringLiteral("fake signalling cloud"), arguments) {}

void FakeSignallingCloud::send(const Response& response) {
  // Serialized protobuf is arbitrary bytes, which a JSON string can't carry, hence the hex.
  command({{"send", QString::fromLatin1(QByteArray::fromStdString(response.SerializeAsString()).toHex())}});
}

void FakeSignallingCloud::end() { command({{"end", true}}); }

void FakeSignallingCloud::abort(const std::string& code, const std::string& message) {
  command({{"abort", QString::fromStdString(code)}, {"message", QString::fromStdString(message)}});
}

bool FakeSignallingCloud::requestsDone(int call) {
  for (const QJsonObject& event : events("requests_done")) {
    // toInt() gives 0 for a missing or non-numeric field, so such an event would count for call 0.
    if (event.value("call").toInt() == call) {
      return true;
    }
  }
  return false;
}

std::vector<FakeSignallingCloud::Request> FakeSignallingCloud::requests(int call) {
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

std::vector<FakeSignallingCloud::Response> FakeSignallingCloud::responses(int call) {
  std::vector<Response> result;
  for (const QJsonObject& event : events("response")) {
    if (event.value("call").toInt() == call) {
      Response response;
      response.ParseFromString(QByteArray::fromHex(event.value("response").toString().toLatin1()).toStdString());
      result.push_back(response);
    }
  }
  return result;
}

// A process can't catch or ignore SIGSTOP. Its sockets stay open, so the other side sees silence,
// not a closed connection.
void FakeSignallingCloud::freeze() { ::kill(static_cast<pid_t>(peer_.processId()), SIGSTOP); }

bool FakeSignallingCloud::thaw() {
  ::kill(static_cast<pid_t>(peer_.processId()), SIGCONT);
  return peer_.running();
}

bool FakeSignallingCloud::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    // Looked at only after the condition, so one that already holds succeeds even with a zero
    // timeout, and output from the last wait is still considered.
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    peer_.waitForOutput(20);
  }
  return true;
}

std::optional<FakeSignallingCloud::Request> FakeSignallingCloud::waitForRequest(
    int call, Request::SignalingMessageCase kind, int skip) {
  std::optional<Request> found;
  waitUntil([&] {
    int seen = 0;
    for (const Request& request : requests(call)) {
      // Only requests of the right kind advance the counter: skip 0 finds the first of them, skip
      // 1 the second. Counting restarts with each poll because the list does too.
      if (request.signaling_message_case() == kind && seen++ == skip) {
        found = request;
        return true;
      }
    }
    return false;
  });
  // Empty when waitUntil's default timeout ran out.
  return found;
}

}  // namespace Orvo::Driftwing::test
