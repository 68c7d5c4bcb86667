#include "videowall/services/debug_server_service/debug_server_service_impl.h"

#include "videowall/checks/checks.h"
#include "videowall/configuration/configuration.h"
#include "videowall/services/debug_server_service/dump_timeline_handler.h"
#include "videowall/services/driftwing_service/driftwing_service.h"

#include <agrpc/grpc_context.h>
#include <agrpc/register_awaitable_rpc_handler.h>
#include <agrpc/server_rpc.h>
#include <qt_asio/executor.h>

#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/property_tree/ptree.hpp>

#include <grpc/support/time.h>
#include <grpcpp/security/server_credentials.h>
#include <grpcpp/server.h>
#include <grpcpp/server_builder.h>

#include <QLoggingCategory>
#include <QThread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <exception>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace desktop::videowall {

namespace {

Q_LOGGING_CATEGORY(lcDebugServer, "debug_server_service")

using orvo::desktop::videowall::v1::debug::DumpTimelineRequest;
using orvo::desktop::videowall::v1::debug::DumpTimelineResponse;

bool ipv6LoopbackUsable() {
  const int probe = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) {
    return false;
  }
  sockaddr_in6 address{};
  address.sin6_family = AF_INET6;
  address.sin6_addr = in6addr_loopback;
  const bool bound = ::bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  ::close(probe);
  return bound;
}

// The addresses that "localhost" stands for on this machine: IPv6's only where the system has it.
std::vector<std::string> loopbackAddresses(int port) {
  std::vector<std::string> addresses{"127.0.0.1:" + std::to_string(port)};
  if (ipv6LoopbackUsable()) {
    addresses.push_back("[::1]:" + std::to_string(port));
  }
  return addresses;
}

}  // namespace

// One call between its two threads. The reply crosses from the main thread to the server thread by
// value, through the channel; the handler is touched on the main thread only.
class DebugServerServiceImpl::Dump {
public:
  Dump(const boost::asio::any_io_executor& executor, DumpTimelineRequest request)
      : replies(executor, 1), request(std::move(request)) {}

  boost::asio::experimental::concurrent_channel<void(boost::system::error_code, DumpTimelineResponse)> replies;
  const DumpTimelineRequest request;
  // Main thread only.
  QPointer<DumpTimelineHandler> handler;
  bool answered = false;
};

DebugServerServiceImpl::DebugServerServiceImpl(DriftwingService* driftwing, QObject* parent)
    : DebugServerService(parent), _driftwing(driftwing) {}

DebugServerServiceImpl::~DebugServerServiceImpl() {
  if (_thread.joinable()) {
    shutdown();
  }
}

void DebugServerServiceImpl::init(const boost::property_tree::ptree& configuration) {
  qCDebug(lcDebugServer) << "init";
  const int port = configuration::requiredValue<int>(configuration, "debug_server_service.port");

  grpc::ServerBuilder builder;
  // Local credentials refuse every peer that is not on this machine. Each loopback address is a port
  // of its own: the server is built only when every one of them is bound, so that no client reaches
  // another process that holds one of them.
  for (const std::string& address : loopbackAddresses(port)) {
    builder.AddListeningPort(address, grpc::experimental::LocalServerCredentials(LOCAL_TCP));
  }
  _context = std::make_unique<agrpc::GrpcContext>(builder.AddCompletionQueue(true), 1);
  builder.RegisterService(&_service);
  _server = builder.BuildAndStart();
  if (!_server) {
    qCCritical(lcDebugServer) << "Failed to start server";
    return;
  }
  qCInfo(lcDebugServer) << "Server started on" << port;
  qCWarning(lcDebugServer) << "Every user of this machine can reach the debug server on port" << port;

  using DumpRPC = agrpc::ServerRPC<&AsyncService::RequestDumpTimeline>;
  const QtAsio::Executor<false> mainThread(QtAsio::ExecutionContext::fromObject(this), this);
  agrpc::register_awaitable_rpc_handler<DumpRPC>(
      *_context, _service,
      [this, mainThread](DumpRPC& rpc, DumpTimelineRequest& request) -> boost::asio::awaitable<void> {
        using namespace boost::asio::experimental::awaitable_operators;
        auto dump = std::make_shared<Dump>(rpc.get_executor(), request);
        mainThread.execute([this, dump] { startDump(dump); });
        auto outcome = co_await (dump->replies.async_receive(boost::asio::use_awaitable) ||
                                 rpc.wait_for_done(boost::asio::use_awaitable));
        if (outcome.index() == 0) {
          const DumpTimelineResponse reply = std::get<0>(std::move(outcome));
          co_await rpc.finish(reply, grpc::Status::OK, boost::asio::use_awaitable);
          co_return;
        }
        // The call ended first (cancel, deadline, shutdown): no reply. The handler goes where it lives;
        // this thread never waits for that.
        mainThread.execute([dump] { delete dump->handler.data(); });
      },
      [](std::exception_ptr) {});
  _thread = std::thread([this] { run(); });
}

void DebugServerServiceImpl::startDump(const std::shared_ptr<Dump>& dump) {
  VIDEOWALL_CHECK(QThread::currentThread() == thread(), "A timeline dump runs on the main thread");
  if (_stopped) {
    return;
  }
  // A child, so that shutdown finds the handlers whose deletion never got its turn.
  auto* handler = new DumpTimelineHandler(_driftwing.data(), this);
  dump->handler = handler;
  connect(handler, &DumpTimelineHandler::finished, handler, [handler, dump] {
    if (dump->answered) {
      return;
    }
    dump->answered = true;
    dump->replies.try_send(boost::system::error_code(), handler->response());
    handler->deleteLater();
  });
  handler->start(dump->request);
}

void DebugServerServiceImpl::run() {
  qCDebug(lcDebugServer) << "run";
  try {
    _context->run();
    qCDebug(lcDebugServer) << "run finished";
  } catch (const std::exception& e) {
    qCCritical(lcDebugServer) << "run exception" << e.what();
  }
}

void DebugServerServiceImpl::stopGrpcThread() { shutdown(); }

void DebugServerServiceImpl::shutdown() {
  if (_stopped) {
    return;
  }
  qCDebug(lcDebugServer) << "shutdown";
  _stopped = true;
  if (_server) {
    // Cancels every call still in flight at once.
    _server->Shutdown(gpr_now(GPR_CLOCK_MONOTONIC));
  }
  qCDebug(lcDebugServer) << "join";
  if (_thread.joinable()) {
    _thread.join();
  }
  // No call can reach a handler any more, and each one releases its streams, which need the
  // streaming service that goes right after this.
  qDeleteAll(findChildren<DumpTimelineHandler*>(Qt::FindDirectChildrenOnly));
  qCDebug(lcDebugServer) << "shutdown done";
}

}  // namespace desktop::videowall
