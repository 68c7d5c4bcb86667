#include "service.h"

#include "client.h"
#include "desktop_rpc.h"
#include "factory.h"
#include "library_logging.h"
#include "stream.h"

#include "agrpc/grpc_context.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/use_future.hpp>

#include <future>
#include <memory>
#include <system_error>
#include <thread>

namespace Orvo::Driftwing {

using namespace boost::asio::experimental::awaitable_operators;

// Hands a client whose last stream went to the removal instead of deleting it, or, once the service
// has ended, deletes it.
class Service::ClientDeleter {
 public:
  explicit ClientDeleter(std::shared_ptr<Link> link) : link_(std::move(link)) {}
  void operator()(Client* client) {
    std::unique_lock lock(link_->mutex);
    if (link_->service != nullptr) {
      link_->service->scheduleRemoval(client);
      return;
    }
    lock.unlock();
    deleteOrphan(client);
  }

 private:
  std::shared_ptr<Link> link_;
};

Service::Service(const Configuration& configuration, const Dependencies& dependencies, agrpc::GrpcContext& grpcContext)
    : configuration_(configuration),
      audioSource_(dependencies.audioSource),
      factoryMaker_(dependencies.peerConnectionFactory),
      rpcFactory_(dependencies.rpcFactory ? dependencies.rpcFactory : std::make_shared<DesktopRpcFactory>()),
      logger_(registeredLogger("driftwing_service")),
      grpcContext_(grpcContext),
      link_(std::make_shared<Link>(this)) {
  logger_->set_level(spdlog::level::trace);
  if (!grpcContext_.is_stopped()) {
    boost::asio::post(grpcContext_, [this] { initWebRtc(); });
  }
}

Service::~Service() {
  if (grpcContext_.is_stopped()) {
    return;
  }
  // The shutdown runs on the gRPC thread; this thread waits for it.
  std::future<void> done = boost::asio::co_spawn(grpcContext_, shutdown(), boost::asio::use_future);
  try {
    done.get();
  } catch (const std::exception&) {
    // A stopped context never runs the shutdown; nothing is left to wait for.
  }
}

void Service::initWebRtc() {
  factory_ = std::make_unique<Factory>(grpcContext_, configuration_.headless, configuration_.allowHardwareDecoding,
                                       audioSource_, factoryMaker_);
}

void Service::connect(const std::shared_ptr<grpc::Channel>& channel) {
  if (!channel) {
    disconnect();
    return;
  }
  // Both hand-overs run on the gRPC thread, in call order.
  boost::asio::post(grpcContext_, [this, channel, use = useCounter_.use()] { doConnect(channel); });
}

void Service::disconnect() {
  boost::asio::post(grpcContext_, [this, use = useCounter_.use()] { doDisconnect(); });
}

void Service::doConnect(const std::shared_ptr<grpc::Channel>& channel) {
  if (channel == channel_ || stoppingEvent_.isSet()) {
    return;
  }
  channel_ = channel;
  channelEvent_.set();
}

void Service::doDisconnect() {
  channelEvent_.reset();
  channel_.reset();
  for (const auto& weak : clients_) {
    if (auto client = weak.lock()) {
      client->restart();
    }
  }
  for (PendingRemoval& removal : pendingRemovals_) {
    if (removal.client != nullptr) {
      removal.client->tryStop();
    }
  }
}

std::string Service::generateStreamID(const StreamRequestData& request) {
  if (!request.id.empty()) {
    return request.id;
  }
  std::string id = request.videoEdgeId + "_" + request.channelId;
  if (request.live && request.exportRanges.empty()) {
    return id + fmt::format("-{}", request.streamType == 1 ? "m" : "s");
  }
  id += fmt::format("-a{}", "ms");
  if (request.metadata == StreamRequestData::kMetadataThumbnail) {
    id += "-thumbnail";
  } else if (request.metadata == StreamRequestData::kMetadataActivity) {
    id += "-activity";
  }
  return id;
}

std::shared_ptr<IStream> Service::createStream(const StreamRequestData& request) { return createStream(request, {}); }

std::shared_ptr<IStream> Service::createStream(const StreamRequestData& request, IStream::StreamCallbacks callbacks) {
  if (request.videoEdgeId.empty() || request.channelId.empty()) {
    return nullptr;
  }
  logger_->trace("post task to create stream {} {}", request.videoEdgeId, request.channelId);
  StreamRequestData copy = request;
  copy.id = generateStreamID(copy);
  if (copy.live && copy.exportRanges.empty()) {
    std::shared_ptr<IStream> proxy = Stream::createLiveProxy(grpcContext_, nullptr, copy);
    if (!grpcContext_.is_stopped()) {
      boost::asio::post(grpcContext_, [this, weak = std::weak_ptr<IStream>(proxy), copy,
                                       callbacks = std::move(callbacks), use = useCounter_.use()]() mutable {
        if (auto alive = weak.lock()) {
          Stream::addProxyToStream(alive, createStreamInternal(copy, std::move(callbacks)));
        }
      });
    }
    return proxy;
  }
  if (grpcContext_.get_executor().running_in_this_thread()) {
    // The wait below would be for this very thread: it would never end.
    logger_->critical("archive or export stream {} requested on the gRPC thread, which would wait for itself",
                      copy.id);
    return nullptr;
  }
  std::promise<std::shared_ptr<IStream>> promise;
  std::future<std::shared_ptr<IStream>> result = promise.get_future();
  if (!grpcContext_.is_stopped()) {
    boost::asio::post(grpcContext_,
                      [this, copy, callbacks = std::move(callbacks), promise = std::move(promise)]() mutable {
                        try {
                          promise.set_value(createStreamInternal(copy, std::move(callbacks)));
                        } catch (...) {
                          promise.set_exception(std::current_exception());
                        }
                      });
  } else {
    // Dropped work: the caller sees a broken promise.
    std::promise<std::shared_ptr<IStream>> dropped = std::move(promise);
  }
  return result.get();
}

std::shared_ptr<Client> Service::ownClient(Client* client) { return std::shared_ptr<Client>(client, ClientDeleter(link_)); }

std::shared_ptr<IStream> Service::createStreamInternal(const StreamRequestData& request,
                                                       IStream::StreamCallbacks callbacks) {
  if (stoppingEvent_.isSet()) {
    return nullptr;
  }
  std::vector<std::shared_ptr<Client>> matching;
  for (const auto& weak : clients_) {
    if (auto client = weak.lock(); client && client->videoEdgeId() == request.videoEdgeId) {
      matching.push_back(std::move(client));
    }
  }
  for (const auto& client : matching) {
    if (auto stream = client->findStream(request)) {
      return stream;
    }
  }
  for (const auto& client : matching) {
    if (auto stream = client->addStream(request, callbacks)) {
      return stream;
    }
  }
  std::erase_if(clients_, [](const std::weak_ptr<Client>& client) { return client.expired(); });
  UseCounter::Use use = useCounter_.use();

  std::shared_ptr<Client> client;
  bool created = false;
  for (PendingRemoval& removal : pendingRemovals_) {
    if (removal.client != nullptr && removal.client->videoEdgeId() == request.videoEdgeId) {
      logger_->debug("reuse client {}", request.videoEdgeId);
      client = ownClient(std::exchange(removal.client, nullptr));
      removal.alarm->cancel();
      break;
    }
  }
  if (!client) {
    logger_->debug("create client {}", request.videoEdgeId);
    client = ownClient(new Client(request.videoEdgeId, request.spaceId, *this, rpcFactory_, configuration_.headless));
    created = true;
  }
  clients_.push_back(client);
  if (created) {
    client->start();
  }
  return client->addStream(request, std::move(callbacks));
}

void Service::scheduleRemoval(Client* client) {
  logger_->error("schedule client removal {}", client->videoEdgeId());
  if (configuration_.clientRemovalDelay != 0) {
    pendingRemovals_.push_back(PendingRemoval{client, std::make_unique<agrpc::Alarm>(grpcContext_)});
    auto entry = std::prev(pendingRemovals_.end());
    boost::asio::co_spawn(grpcContext_, delayedRemoval(entry, useCounter_.use()), [](const std::exception_ptr&) {});
    return;
  }
  logger_->debug("remove client immediately {}", client->videoEdgeId());
  boost::asio::co_spawn(grpcContext_, removeNow(client, useCounter_.use()), [](const std::exception_ptr&) {});
}

boost::asio::awaitable<void> Service::delayedRemoval(std::list<PendingRemoval>::iterator entry, UseCounter::Use use) {
  if (!stoppingEvent_.isSet() && entry->client != nullptr && entry->client->isConnected() &&
      entry->client->endedSectionCount() < kEndedSectionsNotKept) {
    entry->client->updateStreams();
    agrpc::Alarm& alarm = *entry->alarm;
    Client* client = entry->client;
    co_await (client->restartEvent().wait() ||
              [](agrpc::Alarm& timer, int64_t delay) -> boost::asio::awaitable<void> {
                co_await timer.wait(std::chrono::system_clock::now() + std::chrono::milliseconds(delay),
                                    boost::asio::as_tuple(boost::asio::use_awaitable));
              }(alarm, configuration_.clientRemovalDelay));
  } else if (entry->client != nullptr) {
    logger_->debug("remove client immediately {}", entry->client->videoEdgeId());
  }
  Client* client = entry->client;
  pendingRemovals_.erase(entry);
  if (client != nullptr) {
    co_await removeNow(client, std::move(use));
  }
}

boost::asio::awaitable<void> Service::removeNow(Client* client, UseCounter::Use use) {
  logger_->debug("remove client {}", client->videoEdgeId());
  co_await stopAndDelete(client);
  use.reset();
}

boost::asio::awaitable<void> Service::stopAndDelete(Client* client) {
  co_await client->stop();
  delete client;
}

boost::asio::awaitable<void> Service::shutdown() {
  logger_->trace("service dtor started");
  stoppingEvent_.set();
  for (PendingRemoval& removal : pendingRemovals_) {
    removal.alarm->cancel();
  }
  channelEvent_.reset();
  channel_.reset();
  // Streams held elsewhere keep their clients; their sessions end here all the same.
  std::vector<std::shared_ptr<Client>> live;
  for (const auto& weak : clients_) {
    if (auto client = weak.lock()) {
      live.push_back(std::move(client));
    }
  }
  for (const auto& client : live) {
    co_await client->stop();
  }
  // Before the wait: a client whose last owner this was goes to the removal, which the wait covers.
  live.clear();
  co_await useCounter_.wait(grpcContext_);
  {
    std::lock_guard lock(link_->mutex);
    link_->service = nullptr;
  }
  clients_.clear();
  factory_.reset();
  logger_->trace("service dtor ended");
}

void Service::deleteOrphan(Client* client) {
  agrpc::GrpcContext& context = client->grpcContext();
  if (!context.is_stopped()) {
    boost::asio::co_spawn(context, stopAndDelete(client), [](const std::exception_ptr&) {});
    return;
  }
  // Nothing runs any more; work still queued on the context refers to the client, which must then
  // outlive it.
  if (client->hasEnded()) {
    delete client;
  }
}

std::shared_ptr<IService> createService(const IService::Configuration& configuration,
                                        const IService::Dependencies& dependencies, agrpc::GrpcContext& grpcContext) {
  auto* service = new Service(configuration, dependencies, grpcContext);
  return std::shared_ptr<IService>(service, [&grpcContext](IService* released) {
    if (grpcContext.is_stopped()) {
      // Nothing runs the shutdown: the clients' work stays on the stopped context, refers to them and
      // is destroyed with the context. The service goes with it, after that work.
      boost::asio::post(grpcContext, [owned = std::unique_ptr<IService>(released)] {});
      return;
    }
    if (!grpcContext.get_executor().running_in_this_thread()) {
      delete released;
      return;
    }
    std::thread([released] { delete released; }).detach();
  });
}

}  // namespace Orvo::Driftwing
