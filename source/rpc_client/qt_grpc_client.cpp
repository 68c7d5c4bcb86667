/*
 * Wraps a GrpcClient in a QObject and turns its callback into a signal. The other methods forward
 * to the client, which exists from construction until the destructor resets it.
 */
#include "rpc_client/qt_grpc_client.h"

#include <init_logger.h>

#include <qt_asio/executor.h>

#include <grpcpp/channel.h>

#include <utility>

namespace desktop::videowall {

// This object's thread must already have an ExecutionContext, or building the executor terminates
// the process.
QtGrpcClient::QtGrpcClient(const std::string& loggerName, QObject* parent)
    : QObject(parent),
      m_client(std::make_unique<orvo::desktop::rpc::GrpcClient>(
          namedLogger(loggerName), [this](bool connected) { Q_EMIT connectedChanged(connected); },
          QtAsio::Executor<true>(this)))
{
}

// The client goes first: its last callback still emits through this object.
QtGrpcClient::~QtGrpcClient() { m_client.reset(); }

void QtGrpcClient::setChannel(std::shared_ptr<grpc::Channel> channel) { m_client->setChannel(std::move(channel)); }

void QtGrpcClient::stop() { m_client->stop(); }

std::shared_ptr<grpc::Channel> QtGrpcClient::channel() const { return m_client->channel(); }

agrpc::GrpcContext& QtGrpcClient::context() { return m_client->context(); }

bool QtGrpcClient::isConnected() const { return m_client->isConnected(); }

} // namespace desktop::videowall
