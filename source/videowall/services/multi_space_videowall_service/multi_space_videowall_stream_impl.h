/*
 * Declares a coroutine-based client for one two-way stream: subscription changes go out as
 * requests, and the responses come back through handlers that each take one part of the protobuf
 * message. Callers use setChannel, subscribe and unsubscribe, while run, runAttempt, readResponses
 * and writeRequests are coroutines. Both sides meet in the subscription lists and the event, which
 * are plain members without a mutex, so they have to be used from one thread or strand.
 */
#pragma once

#include "videowall/services/multi_space_videowall_service/multi_space_stream_wrapper.h"
#include "videowall/services/multi_space_videowall_service/multi_space_video_wall_stream.h"

#include <v3/hx27svc/service/stream_multi_space_video_wall/response.pb.h>
#include <v3/hx27svc/service/stream_multi_space_video_wall/video_wall_missing_channel.pb.h>

#include <coro_utils/event.h>
#include <coro_utils/scoped_cancelable.h>

#include <boost/asio/awaitable.hpp>

#include <memory>
#include <string>
#include <vector>

namespace desktop::videowall {

// Keeps the video wall's cloud call open while there is a channel: reopened 3 s after every end,
// every current subscription sent again on each new call. Changes made while the call is down
// wait in the pending lists.
class MultiSpaceVideoWallStreamImpl : public MultiSpaceVideoWallStream {
public:
  using Response = multispace::StreamMultiSpaceVideoWallResponse;

  explicit MultiSpaceVideoWallStreamImpl(std::shared_ptr<MultiSpaceStreamWrapper> streamWrapper);
  ~MultiSpaceVideoWallStreamImpl() override;

  void setChannel(const std::shared_ptr<grpc::Channel>& channel) override;
  void subscribe(const std::string& spaceId, const std::string& edgeId, const std::string& channelId) override;
  void unsubscribe(const std::string& spaceId, const std::string& edgeId, const std::string& channelId) override;

  // Calling it only creates the coroutine: an awaitable does nothing until it is awaited or
  // spawned.
  boost::asio::awaitable<void> run();
  void addPendingSubscription(const SubscriptionChannel& channel);
  void onStreamResponse(const Response::Success& success);
  void onSubscribeResponse(const Response::SubscribeResponse& response);
  void onVideoWallUpdates(const multispace::VideoWallUpdates& updates);
  void onCurrentMemberUpdated(const std::string& spaceId, const multispace::VideoWallCurrentMemberUpdated& update);
  // The next three removals widen in scope: the fewer ids are given, the more is covered, from one
  // channel to an edge to a whole space.
  void removeChannelSubscription(const std::string& spaceId, const std::string& edgeId, const std::string& channelId);
  void removeEdgeSubscription(const std::string& spaceId, const std::string& edgeId);
  void removeSpaceSubscription(const std::string& spaceId);
  void removeUnavailableChannels(
      const google::protobuf::RepeatedPtrField<multispace::VideoWallZombieChannel>& zombies,
      const google::protobuf::RepeatedPtrField<multispace::VideoWallMissingChannel>& missing);

private:
  using Request = multispace::StreamMultiSpaceVideoWallRequest;
  using Stream = orvo::desktop::rpc::RpcStream<Request, Response>;

  boost::asio::awaitable<void> runAttempt();
  // The stream comes by value, so the coroutine frame owns a share of it and it stays alive across
  // each suspension, even when the other coroutine has ended.
  boost::asio::awaitable<void> readResponses(std::shared_ptr<Stream> stream);
  boost::asio::awaitable<void> writeRequests(std::shared_ptr<Stream> stream);

  std::vector<SubscriptionChannel> _pendingSubscriptions;
  std::vector<SubscriptionChannel> _pendingUnsubscriptions;
  std::vector<SubscriptionChannel> _subscriptions;
  CoroUtils::Event _event;
  // Members are destroyed in reverse order, so this one goes before the event and the lists above
  // it. Keep it below whatever the running coroutine uses.
  CoroUtils::ScopedCancelable _runCancelable;
  std::shared_ptr<MultiSpaceStreamWrapper> _streamWrapper;
};

}  // namespace desktop::videowall
