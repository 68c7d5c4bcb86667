#pragma once

#include "event.h"
#include "streaming_interface.h"
#include "use_counter.h"

#include "agrpc/alarm.h"

#include <spdlog/logger.h>

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

namespace agrpc {
class GrpcContext;
}

namespace Orvo::Driftwing {

class Client;
class Factory;

// The one streaming service of the application, on its cloud gRPC context: the media layer's
// factory, the signalling channel, one client per video edge and the delayed removal of clients no
// stream needs any more. After construction everything runs on the gRPC thread except connect,
// disconnect, the posting half of createStream and the destructor's wait. The destructor ends the
// service without waiting for streams held elsewhere: it stops their clients, and each such client
// goes when its last stream does, also once the gRPC thread has stopped.
class Service : public IService, public std::enable_shared_from_this<Service> {
 public:
  Service(const Configuration& configuration, const Dependencies& dependencies, agrpc::GrpcContext& grpcContext);
  ~Service() override;

  void connect(const std::shared_ptr<grpc::Channel>& channel) override;
  void disconnect() override;
  std::shared_ptr<IStream> createStream(const StreamRequestData& request) override;
  std::shared_ptr<IStream> createStream(const StreamRequestData& request, IStream::StreamCallbacks callbacks) override;

  static std::string generateStreamID(const StreamRequestData& request);

  // A client whose connection holds this many ended media sections is not kept for reuse once its
  // last stream goes: an edge starts each stream again in a new section and the ended ones stay, so
  // a client taken back without end (a slideshow between two tabs) would hold ever more of them.
  static constexpr std::size_t kEndedSectionsNotKept = 6;

  // --- For the clients (gRPC thread) ---
  const Configuration& configuration() const { return configuration_; }
  const std::shared_ptr<grpc::Channel>& channel() const { return channel_; }
  Event& channelEvent() { return channelEvent_; }
  Factory* factory() const { return factory_.get(); }
  agrpc::GrpcContext& grpcContext() const { return grpcContext_; }
  spdlog::logger& logger() const { return *logger_; }

 private:
  struct PendingRemoval {
    Client* client;
    std::unique_ptr<agrpc::Alarm> alarm;
  };
  // What the owners of a client reach of the service: the service until its shutdown has ended,
  // then nothing.
  struct Link {
    explicit Link(Service* owner) : service(owner) {}
    std::mutex mutex;
    Service* service;
  };
  class ClientDeleter;

  std::shared_ptr<IStream> createStreamInternal(const StreamRequestData& request, IStream::StreamCallbacks callbacks);
  void initWebRtc();
  std::shared_ptr<Client> ownClient(Client* client);
  void scheduleRemoval(Client* client);
  boost::asio::awaitable<void> delayedRemoval(std::list<PendingRemoval>::iterator entry, UseCounter::Use use);
  boost::asio::awaitable<void> removeNow(Client* client, UseCounter::Use use);
  // Ends what the client runs, then deletes it.
  static boost::asio::awaitable<void> stopAndDelete(Client* client);
  boost::asio::awaitable<void> shutdown();
  // A client released after the service ended: stopped by the shutdown, it goes once the work of
  // its last streams is done.
  static void deleteOrphan(Client* client);
  void doConnect(const std::shared_ptr<grpc::Channel>& channel);
  void doDisconnect();

  const Configuration configuration_;
  std::shared_ptr<grpc::Channel> channel_;
  std::shared_ptr<AudioSource> audioSource_;
  PeerConnectionFactoryMaker factoryMaker_;
  std::unique_ptr<Factory> factory_;
  UseCounter useCounter_;
  Event stoppingEvent_;
  Event channelEvent_;
  std::shared_ptr<RpcFactory> rpcFactory_;
  std::vector<std::weak_ptr<Client>> clients_;
  std::list<PendingRemoval> pendingRemovals_;
  std::shared_ptr<spdlog::logger> logger_;
  agrpc::GrpcContext& grpcContext_;
  std::shared_ptr<Link> link_;
};

}  // namespace Orvo::Driftwing
