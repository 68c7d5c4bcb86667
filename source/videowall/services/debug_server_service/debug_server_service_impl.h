#pragma once

#include "videowall/services/debug_server_service/debug_server_service.h"

#include "orvo/desktop/videowall/v1/debug/service.grpc.pb.h"

#include <boost/asio/awaitable.hpp>

#include <QPointer>

#include <memory>
#include <thread>

namespace agrpc {
class GrpcContext;
}

namespace grpc {
class Server;
}

namespace desktop::videowall {

class DriftwingService;

// Serves timeline dumps to debugging clients on this machine. Calls arrive on a thread of the
// server's own; each dump is collected on the main thread by a DumpTimelineHandler and its reply
// handed back by value, so the server thread never waits for the main thread and shutdown, which
// blocks the main thread, always ends.
class DebugServerServiceImpl : public DebugServerService {
  Q_OBJECT

public:
  DebugServerServiceImpl(DriftwingService* driftwing, QObject* parent);
  ~DebugServerServiceImpl() override;

  void init(const boost::property_tree::ptree& configuration) override;
  // The server's thread ends with the other gRPC threads, while the streaming service's thread still
  // runs: the dumps' streams it releases then go the normal way. Shutting down again does nothing.
  void stopGrpcThread() override;
  void shutdown() override;

private:
  class Dump;
  using AsyncService =
      orvo::desktop::videowall::v1::debug::DebugService::WithAsyncMethod_DumpTimeline<
          orvo::desktop::videowall::v1::debug::DebugService::Service>;

  void run();
  // On the main thread: creates the call's handler and starts it.
  void startDump(const std::shared_ptr<Dump>& dump);

  AsyncService _service;
  // Declared before the context so that the context, which drains the server's queue, goes first.
  std::unique_ptr<grpc::Server> _server;
  std::unique_ptr<agrpc::GrpcContext> _context;
  std::thread _thread;
  QPointer<DriftwingService> _driftwing;
  // Set by shutdown: calls still on their way to the main thread start nothing.
  bool _stopped = false;
};

}  // namespace desktop::videowall
