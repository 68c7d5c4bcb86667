#include "videowall/services/desktop_ipc_service/desktop_ipc_service_impl.h"

#include "orvo/desktop/videowall/v1/ipc/service.grpc.pb.h"

#include <qt_asio/execution_context.h>

#include <boost/property_tree/ptree.hpp>

#include <grpcpp/security/server_credentials.h>
#include <grpcpp/server.h>
#include <grpcpp/server_builder.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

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
    change(+1);
    VideowallResponse response;
    while (stream->Read(&response)) {
    }
    change(-1);
    return grpc::Status::OK;
  }

  grpc::Status init(grpc::ServerContext*, const InitRequest*, InitResponse*) override { return grpc::Status::OK; }

  grpc::Status sendVideowallState(grpc::ServerContext*, const VideowallState*, google::protobuf::Empty*) override {
    return grpc::Status::OK;
  }

  // Waits, running the Qt events that carry the link's calls, until `count` calls are open.
  bool waitForOpenCalls(int count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      std::unique_lock lock(m_mutex);
      if (m_changed.wait_for(lock, std::chrono::milliseconds(10), [&] { return m_open == count; })) {
        return true;
      }
    }
    return false;
  }

private:
  void change(int by) {
    const std::lock_guard lock(m_mutex);
    m_open += by;
    m_changed.notify_all();
  }

  std::mutex m_mutex;
  std::condition_variable m_changed;
  int m_open = 0;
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
    ASSERT_TRUE(desktop.waitForOpenCalls(kCalls));

    context.shutdownMe();
    link->shutdown();
    link.reset();
    // Every call the link had open was cancelled, none is left waiting on the desktop's side.
    ASSERT_TRUE(desktop.waitForOpenCalls(0));
  }
  server->Shutdown();
}

}  // namespace
}  // namespace desktop::videowall
