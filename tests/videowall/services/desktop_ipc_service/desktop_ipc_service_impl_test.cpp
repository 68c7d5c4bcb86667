#include "videowall/services/desktop_ipc_service/desktop_ipc_service_impl.h"

#include "orvo/desktop/videowall/v1/ipc/service.grpc.pb.h"
#include "videowall/support/open_calls.h"

#include <qt_asio/execution_context.h>

#include <boost/property_tree/ptree.hpp>

#include <grpcpp/security/server_credentials.h>
#include <grpcpp/server.h>
#include <grpcpp/server_builder.h>
#include <grpcpp/support/channel_arguments.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace desktop::videowall {
namespace {

using orvo::desktop::videowall::v1::ipc::InitRequest;
using orvo::desktop::videowall::v1::ipc::InitResponse;
using orvo::desktop::videowall::v1::ipc::VideowallRequest;
using orvo::desktop::videowall::v1::ipc::VideowallResponse;
using orvo::desktop::videowall::v1::ipc::VideowallService;
using orvo::desktop::videowall::v1::ipc::VideowallState;

constexpr int kCalls = 8;

// The desktop application's end: holds every request call open without sending a command, until
// the video wall cancels it.
class Desktop final : public VideowallService::Service {
public:
  grpc::Status receiveRequest(grpc::ServerContext*,
                              grpc::ServerReaderWriter<VideowallRequest, VideowallResponse>* stream) override {
    m_calls.opened();
    VideowallResponse response;
    while (stream->Read(&response)) {
    }
    m_calls.closed();
    return grpc::Status::OK;
  }

  grpc::Status init(grpc::ServerContext*, const InitRequest*, InitResponse*) override { return grpc::Status::OK; }

  grpc::Status sendVideowallState(grpc::ServerContext*, const VideowallState*, google::protobuf::Empty*) override {
    return grpc::Status::OK;
  }

  test::OpenCalls& calls() { return m_calls; }

private:
  test::OpenCalls m_calls;
};

// The program's order at exit: the Qt execution context is dropped first (continuations of the
// link's calls are destroyed unrun from then on), then the services are shut down and deleted.
// Shutting the link down while all its request calls are waiting must end each call on one thread,
// without a data race between the gRPC thread and the shutting-down thread (run under
// ThreadSanitizer) and without a crash.
TEST(DesktopIpcServiceImplShutdownTest, ShutdownAfterTheQtContextWentEndsOpenRequestCalls) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);

  QTemporaryDir directory;
  ASSERT_TRUE(directory.isValid());
  const std::string address = "unix:" + directory.filePath("desktop.sock").toStdString();
  Desktop desktop;
  grpc::ServerBuilder builder;
  builder.AddListeningPort(address, grpc::experimental::LocalServerCredentials(UDS));
  builder.RegisterService(&desktop);
  const std::unique_ptr<grpc::Server> server = builder.BuildAndStart();
  ASSERT_NE(server, nullptr);

  boost::property_tree::ptree configuration;
  configuration.put("desktop_ipc_service.concurrent_calls_amount", kCalls);

  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    QtAsio::ExecutionContext context(QThread::currentThread());
    auto link = std::make_unique<DesktopIpcServiceImpl>(nullptr);
    link->init(configuration);
    link->setHostname(address);
    ASSERT_TRUE(desktop.calls().waitFor(kCalls));

    context.shutdownMe();
    link->shutdown();
    link.reset();
    // Every call the link had open was cancelled, none is left waiting on the desktop's side.
    ASSERT_TRUE(desktop.calls().waitFor(0));
  }
  server->Shutdown();
}

// The link as the product builds it, its channel arguments readable.
class KeepAliveLink final : public DesktopIpcServiceImpl {
public:
  using DesktopIpcServiceImpl::channelArguments;
  using DesktopIpcServiceImpl::DesktopIpcServiceImpl;
};

// The integer argument of that key, or nullopt.
std::optional<int> keepAliveArgument(const grpc::ChannelArguments& arguments, std::string_view key) {
  const grpc_channel_args args = arguments.c_channel_args();
  for (size_t i = 0; i < args.num_args; ++i) {
    if (args.args[i].type == GRPC_ARG_INTEGER && key == args.args[i].key) {
      return args.args[i].value.integer;
    }
  }
  return std::nullopt;
}

// gRPC's keep-alive guide: a server with the default policy takes pings without data no closer than
// 5 minutes apart (grpc.http2.min_ping_interval_without_data_ms) and none while no call is open
// (grpc.keepalive_permit_without_calls 0); past two such pings it ends the connection.
TEST(DesktopIpcServiceImplKeepAliveTest, ThePingsStayWithinADefaultServersPolicy) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
  const QtAsio::ExecutionContext context(QThread::currentThread());
  const KeepAliveLink link(nullptr);
  const grpc::ChannelArguments arguments = link.channelArguments();

  const std::optional<int> interval = keepAliveArgument(arguments, "grpc.keepalive_time_ms");
  ASSERT_TRUE(interval.has_value());
  EXPECT_GE(*interval, 5 * 60 * 1000);
  EXPECT_EQ(keepAliveArgument(arguments, "grpc.keepalive_permit_without_calls"), 0);
}

}  // namespace
}  // namespace desktop::videowall
