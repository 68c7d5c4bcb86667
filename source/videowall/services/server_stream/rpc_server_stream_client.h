#pragma once

#include "videowall/services/server_stream/server_stream_client.h"

#include <rpc_client/rpc_client.h>
#include <rpc_client/rpc_server_stream.h>

#include <memory>
#include <utility>

namespace desktop::videowall {

// The calls of the method `execute` of a generated service, opened through the service's shared
// RpcClient, so a later channel change of that client is seen here too.
template <class Service, auto PrepareAsync>
class RpcServerStreamClient final
    : public ServerStreamClient<orvo::desktop::rpc::RpcServerStream<typename agrpc::ClientRPC<PrepareAsync>::RequestType,
                                                                    typename agrpc::ClientRPC<PrepareAsync>::ResponseType>> {
public:
  using Stream = orvo::desktop::rpc::RpcServerStream<typename agrpc::ClientRPC<PrepareAsync>::RequestType,
                                                     typename agrpc::ClientRPC<PrepareAsync>::ResponseType>;

  explicit RpcServerStreamClient(std::shared_ptr<orvo::desktop::rpc::RpcClient<Service>> client)
      : m_client(std::move(client)) {}

  // Throws std::runtime_error "Channel is not set" without a channel.
  std::shared_ptr<Stream> createStream() override { return m_client->template createServerStream<PrepareAsync>(); }

  bool isReady() override { return m_client->hasStub(); }

private:
  std::shared_ptr<orvo::desktop::rpc::RpcClient<Service>> m_client;
};

}  // namespace desktop::videowall
