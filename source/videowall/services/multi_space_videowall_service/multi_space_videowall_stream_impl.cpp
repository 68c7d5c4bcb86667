/*
 * Keeps one bidirectional call to the cloud open and turns what arrives on it into signals. A
 * background task opens the call, reads and writes at the same time, and starts over after a pause
 * when the call ends. Callers change a list of held channels, which outlives calls, and two
 * pending lists of changes still to be written; an event wakes the writer. Removals reported by
 * the cloud shorten the held list before they are signalled. The lists have no lock, and the task
 * runs on this object's executor, so calls belong on this object's thread.
 */
#include "videowall/services/multi_space_videowall_service/multi_space_videowall_stream_impl.h"

#include "videowall/checks/checks.h"

#include <coro_utils/spawn.h>
#include <qt_asio/execution_context.h>
#include <qt_asio/executor.h>
#include <qt_asio/sleep.h>

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <QLoggingCategory>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <limits>
#include <unordered_set>
#include <utility>

Q_LOGGING_CATEGORY(lcMultiSpaceStream, "multi_space_stream")

namespace desktop::videowall {

namespace {

using ChannelSpaceReference =
    systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::video::videoedge::channel::ChannelSpaceReference;
using SubscriptionChannel = MultiSpaceVideoWallStream::SubscriptionChannel;

// Applies after an orderly end of a call as well as after an error, and does not grow with
// repeated failures.
constexpr std::chrono::milliseconds kReopenDelay{3000};

// Flattens the nested message into the key used by the lists. Fields that are not set read as
// empty strings, so callers first check that the reference itself is present.
SubscriptionChannel subscriptionChannelOf(const ChannelSpaceReference& reference) {
  return {reference.space_id(), reference.channel_reference().video_edge_id(),
          reference.channel_reference().channel_id()};
}

// The reverse of subscriptionChannelOf(): the space id sits on the reference itself, the edge and
// channel ids one level deeper.
void addReferences(const std::vector<SubscriptionChannel>& channels,
                   google::protobuf::RepeatedPtrField<ChannelSpaceReference>& references) {
  for (const SubscriptionChannel& channel : channels) {
    ChannelSpaceReference& reference = *references.Add();
    reference.set_space_id(channel.spaceId);
    reference.mutable_channel_reference()->set_video_edge_id(channel.edgeId);
    reference.mutable_channel_reference()->set_channel_id(channel.channelId);
  }
}

bool contains(const std::vector<SubscriptionChannel>& list, const SubscriptionChannel& channel) {
  return std::find(list.begin(), list.end(), channel) != list.end();
}

// Removes every entry equal to the channel, keeping the others in order; true when any went.
bool removeAll(std::vector<SubscriptionChannel>& list, const SubscriptionChannel& channel) {
  return std::erase(list, channel) > 0;
}

}  // namespace

MultiSpaceVideoWallStreamImpl::MultiSpaceVideoWallStreamImpl(std::shared_ptr<MultiSpaceStreamWrapper> streamWrapper)
    : _streamWrapper(std::move(streamWrapper)) {}

// The task works on this object's members, so it is cancelled before they are destroyed.
MultiSpaceVideoWallStreamImpl::~MultiSpaceVideoWallStreamImpl() { _runCancelable.cancel(); }

void MultiSpaceVideoWallStreamImpl::setChannel(const std::shared_ptr<grpc::Channel>& channel) {
  // The old task is stopped first, even for a null channel, so two calls never share the pending
  // lists. The held channels stay, and the next run sends them again.
  _runCancelable.cancel();
  VIDEOWALL_CHECK(_streamWrapper, "Stream wrapper is null");
  if (!channel) {
    return;
  }
  _streamWrapper->setChannel(channel);
  // Bound to this object, so the task resumes where the object's own calls run and can touch the
  // lists without a lock.
  _runCancelable =
      CoroUtils::spawn(QtAsio::Executor<true>(QtAsio::ExecutionContext::fromObject(this), this), run());
}

void MultiSpaceVideoWallStreamImpl::subscribe(const std::string& spaceId, const std::string& edgeId,
                                              const std::string& channelId) {
  SubscriptionChannel channel{spaceId, edgeId, channelId};
  // Subscribing is not counted: a channel subscribed twice is held once, and a single
  // unsubscribe() releases it.
  if (contains(_subscriptions, channel)) {
    return;
  }
  _subscriptions.push_back(channel);
  addPendingSubscription(channel);
  _event.set();
}

void MultiSpaceVideoWallStreamImpl::addPendingSubscription(const SubscriptionChannel& channel) {
  // A queued unsubscribe and this subscribe cancel out.
  if (removeAll(_pendingUnsubscriptions, channel)) {
    return;
  }
  if (!contains(_pendingSubscriptions, channel)) {
    _pendingSubscriptions.push_back(channel);
  }
}

void MultiSpaceVideoWallStreamImpl::unsubscribe(const std::string& spaceId, const std::string& edgeId,
                                                const std::string& channelId) {
  // Whether the channel is held is not checked, so an unsubscribe is queued even for one the cloud
  // has already removed.
  SubscriptionChannel channel{spaceId, edgeId, channelId};
  removeAll(_pendingSubscriptions, channel);
  removeAll(_subscriptions, channel);
  // Sent even for a channel that was only pending: the cloud may have seen it in an earlier call.
  if (!contains(_pendingUnsubscriptions, channel)) {
    _pendingUnsubscriptions.push_back(channel);
  }
  _event.set();
}

boost::asio::awaitable<void> MultiSpaceVideoWallStreamImpl::run() {
  for (;;) {
    try {
      co_await runAttempt();
    } catch (const std::exception& error) {
      qCCritical(lcMultiSpaceStream) << "Error in run:" << error.what();
    }
    // Cancelled here, the task ends without another attempt.
    co_await QtAsio::sleep(kReopenDelay);
  }
}

boost::asio::awaitable<void> MultiSpaceVideoWallStreamImpl::runAttempt() {
  using namespace boost::asio::experimental::awaitable_operators;
  using Stub = multispace::StreamMultiSpaceVideoWallService::Stub;

  // Each attempt gets a fresh stream from the wrapper, which setChannel() supplied with the
  // channel before starting the task.
  std::shared_ptr<Stream> stream = _streamWrapper->createStream<&Stub::PrepareAsyncexecute>();
  // A new call knows nothing: what it must hear is every current subscription, and nothing to drop.
  _pendingUnsubscriptions.clear();
  if (!_subscriptions.empty()) {
    // Replaced rather than appended to: with A, B and C held and C still pending, the first
    // request names each of the three once.
    _pendingSubscriptions = _subscriptions;
    _event.set();
  }
  co_await stream->start();
  // Whichever side returns first cancels the other: the reader when no more responses come, the
  // writer when a write fails. Only then is the call finished and control handed back to run().
  co_await (readResponses(stream) || writeRequests(stream));
  co_await stream->finish();
}

boost::asio::awaitable<void> MultiSpaceVideoWallStreamImpl::readResponses(std::shared_ptr<Stream> stream) {
  // One message is reused for every read, and the signals pass references into it, so a directly
  // connected handler has to copy what it wants to keep.
  Response response;
  while (co_await stream->read(response)) {
    // Failure responses were logged by the RPC observer; the call stays open.
    if (response.has_success()) {
      onStreamResponse(response.success());
    }
  }
}

boost::asio::awaitable<void> MultiSpaceVideoWallStreamImpl::writeRequests(std::shared_ptr<Stream> stream) {
  for (;;) {
    // Tested before the first wait, so the subscriptions queued by runAttempt() go out as soon as
    // the call is open.
    if (_event.isSet()) {
      // Reset before the lists are taken. A change made while a write is suspended sets the event
      // again and gets its own cycle; a reset after the writes would lose that wake-up.
      _event.reset();
      // Entries taken for a failed write are not put back: the next call re-sends _subscriptions.
      if (const std::vector<SubscriptionChannel> channels = std::exchange(_pendingUnsubscriptions, {});
          !channels.empty()) {
        Request request;
        addReferences(channels, *request.mutable_unsubscribe_request()->mutable_channel_space_references());
        if (!co_await stream->write(request)) {
          // Returning ends the call through runAttempt().
          co_return;
        }
      }
      if (const std::vector<SubscriptionChannel> channels = std::exchange(_pendingSubscriptions, {});
          !channels.empty()) {
        Request request;
        addReferences(channels, *request.mutable_subscribe_request()->mutable_channel_space_references());
        if (!co_await stream->write(request)) {
          co_return;
        }
      }
    }
    co_await _event.wait(QtAsio::Executor<true>(this), boost::asio::use_awaitable);
    // One more turn of the event loop, so that every change of that turn joins this cycle.
    co_await QtAsio::sleep(std::chrono::milliseconds(0));
  }
}

void MultiSpaceVideoWallStreamImpl::onStreamResponse(const Response::Success& success) {
  switch (success.kind_case()) {
    case Response::Success::kSubscribeResponse:
      onSubscribeResponse(success.subscribe_response());
      break;
    case Response::Success::kUpdates:
      onVideoWallUpdates(success.updates());
      break;
    // Protobuf also reports a kind unknown to this build as not set, so such a response is
    // ignored.
    case Response::Success::KIND_NOT_SET:
      break;
  }
}

void MultiSpaceVideoWallStreamImpl::onSubscribeResponse(const Response::SubscribeResponse& response) {
  if (!response.has_video_wall()) {
    return;
  }
  const multispace::VideoWall& videoWall = response.video_wall();
  if (videoWall.has_channels_limit()) {
    // The limit travels as uint32; one beyond an int is more than any wall holds, so it stays the largest int.
    Q_EMIT limitExceededValue(static_cast<int>(
        std::min<std::uint32_t>(videoWall.channels_limit(), std::numeric_limits<int>::max())));
  }
  if (videoWall.has_employee_rights()) {
    Q_EMIT employeeAccessRights(videoWall.employee_rights());
  }
  if (!videoWall.channels().empty()) {
    Q_EMIT videoWallChannels(videoWall.channels());
  }
  if (!videoWall.zombie_channels().empty()) {
    Q_EMIT zombieChannels(videoWall.zombie_channels());
  }
  if (!videoWall.limit_exceeded_channels().empty()) {
    Q_EMIT limitVideoWallChannels(videoWall.limit_exceeded_channels());
    // Asked again with the next write, in case room has been made meanwhile; a channel released
    // since the request went out stays released.
    for (const multispace::VideoWallLimitExceededChannel& channel : videoWall.limit_exceeded_channels()) {
      if (!channel.has_channel_space_reference()) {
        continue;
      }
      const SubscriptionChannel held = subscriptionChannelOf(channel.channel_space_reference());
      if (contains(_subscriptions, held)) {
        // The event is not set here, so the request waits until something else wakes the writer.
        // Setting it would answer each refusal with an immediate new request.
        addPendingSubscription(held);
      }
    }
  }
  // Runs last, so handlers have received the records in this response before any removal signal.
  removeUnavailableChannels(videoWall.zombie_channels(), videoWall.missing_channels());
}

void MultiSpaceVideoWallStreamImpl::removeUnavailableChannels(
    const google::protobuf::RepeatedPtrField<multispace::VideoWallZombieChannel>& zombies,
    const google::protobuf::RepeatedPtrField<multispace::VideoWallMissingChannel>& missing) {
  // Collected first because a channel may be listed as both. With zombies {A} and missing {A, B},
  // only B is removed.
  std::unordered_set<SubscriptionChannel> zombieChannels;
  for (const multispace::VideoWallZombieChannel& zombie : zombies) {
    if (zombie.has_channel_space_reference()) {
      zombieChannels.insert(subscriptionChannelOf(zombie.channel_space_reference()));
    }
  }
  // A zombie channel is still shown, from its last record; only truly missing ones go.
  for (const multispace::VideoWallMissingChannel& channel : missing) {
    if (!channel.has_channel_space_reference()) {
      continue;
    }
    const SubscriptionChannel key = subscriptionChannelOf(channel.channel_space_reference());
    if (!zombieChannels.contains(key)) {
      removeChannelSubscription(key.spaceId, key.edgeId, key.channelId);
    }
  }
}

void MultiSpaceVideoWallStreamImpl::onVideoWallUpdates(const multispace::VideoWallUpdates& updates) {
  // One space id covers the whole batch, and the updates are applied in the order received.
  const std::string& spaceId = updates.space_id();
  for (const multispace::Update& update : updates.updates()) {
    switch (update.kind_case()) {
      case multispace::Update::kChannelRemoved: {
        const auto& reference = update.channel_removed().channel_reference();
        removeChannelSubscription(spaceId, reference.video_edge_id(), reference.channel_id());
        break;
      }
      case multispace::Update::kChannelUpdated:
        Q_EMIT videoWallChannelUpdate(spaceId, update.channel_updated());
        break;
      case multispace::Update::kCurrentMemberUpdated:
        onCurrentMemberUpdated(spaceId, update.current_member_updated());
        break;
      case multispace::Update::kVideoEdgeUpdated:
        Q_EMIT videoWallEdgeUpdate(spaceId, update.video_edge_updated());
        break;
      case multispace::Update::kVideoEdgeRemoved:
        removeEdgeSubscription(spaceId, update.video_edge_removed().id());
        break;
      case multispace::Update::kSpaceRemoved:
        removeSpaceSubscription(spaceId);
        break;
      case multispace::Update::KIND_NOT_SET:
        break;
    }
  }
}

// Permissions concern either the channels of this space or the employee rights, which are
// signalled without a space id.
void MultiSpaceVideoWallStreamImpl::onCurrentMemberUpdated(const std::string& spaceId,
                                                           const multispace::VideoWallCurrentMemberUpdated& update) {
  using Member = multispace::VideoWallCurrentMemberUpdated;
  switch (update.kind_case()) {
    case Member::kPermissionsUpdated: {
      const Member::PermissionsUpdated& permissions = update.permissions_updated();
      switch (permissions.kind_case()) {
        case Member::PermissionsUpdated::kChannelsPermissions:
          Q_EMIT videoWallChannelPermissionsUpdate(spaceId, permissions.channels_permissions());
          break;
        case Member::PermissionsUpdated::kEmployeeAccessRights:
          Q_EMIT employeeAccessRights(permissions.employee_access_rights());
          break;
        case Member::PermissionsUpdated::KIND_NOT_SET:
          break;
      }
      break;
    }
    case Member::kMemberRemovedFromSpaceUpdate:
      // Losing membership has the same effect as the space being removed: all its channels go,
      // under the same signal.
      removeSpaceSubscription(spaceId);
      break;
    case Member::KIND_NOT_SET:
      break;
  }
}

void MultiSpaceVideoWallStreamImpl::removeChannelSubscription(const std::string& spaceId, const std::string& edgeId,
                                                              const std::string& channelId) {
  // Erased before the signal, so a handler that subscribes the channel again is not turned away as
  // a duplicate. No unsubscribe is queued, and a repeated removal finds nothing and stays silent.
  if (removeAll(_subscriptions, SubscriptionChannel{spaceId, edgeId, channelId})) {
    Q_EMIT channelSubscriptionRemoved(spaceId, edgeId, channelId);
  }
  // Wakes the writer for whatever is already pending; with both lists empty the cycle sends
  // nothing.
  _event.set();
}

void MultiSpaceVideoWallStreamImpl::removeEdgeSubscription(const std::string& spaceId, const std::string& edgeId) {
  // Both ids must match, since the edge is looked up within its space. However many channels go,
  // one signal covers them all.
  if (std::erase_if(_subscriptions, [&](const SubscriptionChannel& channel) {
        return channel.spaceId == spaceId && channel.edgeId == edgeId;
      }) > 0) {
    Q_EMIT edgeSubscriptionRemoved(spaceId, edgeId);
  }
  _event.set();
}

void MultiSpaceVideoWallStreamImpl::removeSpaceSubscription(const std::string& spaceId) {
  // Drops the space's channels across all its edges and sends a single signal, not one per edge or
  // channel.
  if (std::erase_if(_subscriptions, [&](const SubscriptionChannel& channel) { return channel.spaceId == spaceId; }) >
      0) {
    Q_EMIT spaceSubscriptionRemoved(spaceId);
  }
  _event.set();
}

}  // namespace desktop::videowall
