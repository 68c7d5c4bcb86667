/*
 * Keeps the camera bar of one space as a protobuf message and converts it to the program's own
 * Cambar on each read. restart() spawns start(), whose run() reads the stream: a full camera bar
 * replaces m_cambar, and an update list is applied to it entry by entry. Readers are told by
 * updated() and call getCambar(), which also works in the rights of the current session context.
 * After a call has ended, disconnected() asks the owner for another stream, because each stream
 * serves a single call.
 */
#include "videowall/services/stream_cambar_service/cam_bar_subscription_impl.h"

#include "videowall/model/channel_sources.h"
#include "videowall/model/cloud_models.h"
#include "videowall/model/edge_state.h"
#include "videowall/model/pause_interval.h"
#include "videowall/model/session_rules.h"

#include <coro_utils/spawn.h>
#include <qt_asio/executor.h>
#include <qt_asio/sleep.h>
#include <rpc_client/call_failure_report.h>


#include <QDebug>
#include <QLoggingCategory>

#include <algorithm>
#include <chrono>
#include <utility>

Q_LOGGING_CATEGORY(lcCambarSubscription, "cambar_subscription")

namespace desktop::videowall {

namespace {

namespace cambar = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_cambar;

// disconnected() follows the end of a call by 1000 ms, so an owner that reopens on that signal
// retries a call failing at once about once a second, not in a tight loop.
constexpr std::chrono::milliseconds kReopenDelay{1000};

// Protobuf strings are UTF-8, which is what fromStdString decodes.
QString text(const std::string& value) { return QString::fromStdString(value); }

// The first entry whose id equals the given one byte for byte.
template <typename List>
auto findById(List& list, const std::string& id) {
  return std::find_if(list.begin(), list.end(), [&id](const auto& entry) { return entry.id() == id; });
}

// Looks for the channel only inside the named edge, so both ids must match; null when either is
// unknown. The pointer leads into model and must not be kept across changes to its lists.
cambar::CambarChannel* findChannel(cambar::Cambar& model, const std::string& edgeId, const std::string& channelId) {
  const auto edge = findById(*model.mutable_video_edges(), edgeId);
  if (edge == model.mutable_video_edges()->end()) {
    return nullptr;
  }
  const auto channel = findById(*edge->mutable_channels(), channelId);
  return channel == edge->mutable_channels()->end() ? nullptr : &*channel;
}

// Unknown is returned after the switch, so it also covers a value that matches no case.
Cambar::ConnectionState connectionStateOf(int wire) {
  switch (model::edgeStateOf(wire)) {
    case model::EdgeState::kOnline: return Cambar::Online;
    case model::EdgeState::kOffline: return Cambar::Offline;
    case model::EdgeState::kUnknown: break;
  }
  return Cambar::Unknown;
}

// Turns the mode into the plain number that Cambar carries: kRegular gives 1, kGroup gives 2, and
// whatever else gives 0.
int32_t securityModeOf(int wire) {
  switch (model::securityModeOf(wire)) {
    case model::SecurityMode::kRegular: return 1;
    case model::SecurityMode::kGroup: return 2;
    case model::SecurityMode::kUnspecified: break;
  }
  return 0;
}

// Adds a copy of the entry unless one with its id is held.
template <typename List, typename Entry>
bool addUnique(List& list, const Entry& entry) {
  if (findById(list, entry.id()) != list.end()) {
    return false;
  }
  *list.Add() = entry;
  return true;
}

// Erases the first entry with the id and keeps the order of the rest. False means that no entry
// had the id and the list is unchanged.
template <typename List>
bool removeById(List& list, const std::string& id) {
  const auto entry = findById(list, id);
  if (entry == list.end()) {
    return false;
  }
  list.erase(entry);
  return true;
}

}  // namespace

// Opens no call: that takes restart() with a stream. Until an answer arrives, getCambar() converts
// an empty message.
CamBarSubscriptionImpl::CamBarSubscriptionImpl(QString spaceId) : m_spaceId(std::move(spaceId)) { setIsLoading(true); }

// Converts the whole message anew on each call, so the result is a separate copy that later
// updates do not touch. Callers that need several values should read it once and keep it.
Cambar CamBarSubscriptionImpl::getCambar() const { return fromProto(m_cambar); }

QString CamBarSubscriptionImpl::spaceId() const { return m_spaceId; }

void CamBarSubscriptionImpl::setSessionContext(const orvo::desktop::videowall::v1::types::SessionContext& sessionContext) {
  // Only the context is stored. The access flags in m_cambar stay as received, so a later context
  // can widen the rights again without new data from the cloud.
  m_sessionContext = sessionContext;
  // The rights depend on the context.
  Q_EMIT updated();
}

void CamBarSubscriptionImpl::restart(std::shared_ptr<Stream> stream) {
  // The old task is cancelled before the stream is replaced, since start() takes whatever m_stream
  // holds when it runs.
  m_task.cancel();
  m_stream = std::move(stream);
  restart();
}

// start() moves the stream out of m_stream, so this overload needs a stream that has been set and
// not yet used.
void CamBarSubscriptionImpl::restart() {
  qCCritical(lcCambarSubscription) << "try restart";
  m_task = CoroUtils::spawn(QtAsio::Executor<true>(this), start());
}

// m_cambar is left alone, so getCambar() still answers with the last content.
void CamBarSubscriptionImpl::stop() {
  m_task.cancel();
  m_stream.reset();
}

boost::asio::awaitable<void> CamBarSubscriptionImpl::start() {
  setIsLoading(true);
  if (!m_stream) {
    qCCritical(lcCambarSubscription) << "Stream is not initialized, cannot start.";
    // Ends without disconnected(), so a missing stream does not set off a reopen loop.
    co_return;
  }
  // A stream serves one call: dropped with the call's end, it cancels a call the cloud holds open.
  co_await orvo::desktop::reportCallFailure(run(std::move(m_stream)),
                                            [this](const grpc::Status& status) { reportFailure(status); });
  co_await QtAsio::sleep(kReopenDelay);
  // This must stay the last step: a directly connected owner may call restart() inside the signal,
  // which cancels and replaces m_task, the handle of this very coroutine.
  Q_EMIT disconnected();
}

// Owns the stream for the length of one call, and it is released when the coroutine's frame goes.
boost::asio::awaitable<void> CamBarSubscriptionImpl::run(std::shared_ptr<Stream> stream) {
  Request request;
  request.set_space_id(m_spaceId.toStdString());
  co_await stream->start(request);
  Response response;
  while (co_await stream->read(response)) {
    // Whatever message comes first ends the loading state. One that holds neither success nor
    // failure changes nothing else, and reading goes on.
    setIsLoading(false);
    if (response.has_success()) {
      onSuccess(response.success());
    } else if (response.has_failure()) {
      // After its failure answer the cloud may hold the call open for as long as it likes: it is
      // left without waiting for its status.
      onFailure(response.failure());
      co_return;
    }
  }
  // Reached when read() reports that no message is left; finish() then waits for the status of the
  // call.
  co_await stream->finish();
}

// A full camera bar drops all that was held, including changes from earlier updates. An update
// list only patches what is there, so it relies on a full one having come before.
void CamBarSubscriptionImpl::onSuccess(const Response::Success& success) {
  switch (success.success_case()) {
    case Response::Success::kCambar:
      m_cambar = success.cambar();
      Q_EMIT updated();
      break;
    case Response::Success::kUpdates:
      updateCambar(success.updates());
      break;
    case Response::Success::SUCCESS_NOT_SET:
      // Nothing to apply: the camera bar held so far stays as it is.
      qCCritical(lcCambarSubscription) << "Received success response without cambar or updates";
      break;
  }
}

// Each failure answer empties the camera bar. This differs from a call that breaks off with a bad
// status, which goes through reportFailure() and keeps the content.
void CamBarSubscriptionImpl::onFailure(const Response::Failure& failure) {
  switch (failure.error_case()) {
    case Response::Failure::kBadRequest: clearWithError(Server::kBadRequest); break;
    case Response::Failure::kPermissionsDenied: clearWithError(Server::kPermissionDenied); break;
    case Response::Failure::ERROR_NOT_SET: clearWithError(Server::kUnknown); break;
  }
}

// The error is emitted before the content is dropped, so a directly connected handler still reads
// the old camera bar. updated() comes last and makes readers fetch the empty one.
void CamBarSubscriptionImpl::clearWithError(Server::Error error) {
  Q_EMIT errorOccurred(error);
  m_cambar = WireCambar();
  Q_EMIT updated();
}

void CamBarSubscriptionImpl::reportFailure(const grpc::Status& status) {
  qCCritical(lcCambarSubscription) << "Cambar subscription failed with status:" << static_cast<int>(status.error_code())
                                   << QString::fromStdString(status.error_message());
  // Only PERMISSION_DENIED is told apart; NOT_FOUND or UNAVAILABLE, for example, both become
  // kUnknown. No updated() follows, because the content has not changed.
  Q_EMIT errorOccurred(status.error_code() == grpc::StatusCode::PERMISSION_DENIED ? Server::kPermissionDenied
                                                                                  : Server::kUnknown);
  // The camera bar held so far stays readable.
  setIsLoading(false);
}

// Applies the whole list before signalling once, so five updates cause one re-read and directly
// connected readers do not see a half-applied list. The order counts: an edge added by one entry
// can receive a channel from a later one.
void CamBarSubscriptionImpl::updateCambar(const Updates& updates) {
  for (const Update& update : updates.updates()) {
    applyUpdate(update);
  }
  Q_EMIT updated();
}

// The handlers only edit m_cambar and leave the signal to updateCambar(). An update that names an
// unknown entry is logged and skipped, and the rest of the list still applies.
void CamBarSubscriptionImpl::applyUpdate(const Update& update) {
  switch (update.kind_case()) {
    case Update::kChannelAdded: handleChannelAdded(update); break;
    case Update::kChannelRemoved: handleChannelRemoved(update); break;
    case Update::kChannelUpdated: handleChannelUpdated(update); break;
    case Update::kVideoEdgeAdded: handleVideoEdgeAdded(update); break;
    case Update::kVideoEdgeRemoved: handleVideoEdgeRemoved(update); break;
    case Update::kVideoEdgeUpdated: handleVideoEdgeUpdated(update); break;
    case Update::kCurrentMemberUpdated: handleCurrentMemberUpdated(update); break;
    case Update::kRoomAdded: handleRoomAdded(update); break;
    case Update::kRoomRemoved: handleRoomRemoved(update); break;
    case Update::kRoomUpdated: handleRoomUpdated(update); break;
    case Update::kGroupAdded: handleGroupAdded(update); break;
    case Update::kGroupRemoved: handleGroupRemoved(update); break;
    case Update::kGroupUpdated: handleGroupUpdated(update); break;
    case Update::kSecurityModeUpdated:
      // Stored as the wire value; securityModeOf() translates it when the camera bar is read.
      m_cambar.set_security_mode(update.security_mode_updated().security_mode());
      break;
    case Update::KIND_NOT_SET: qDebug() << "Unknown Cambar update kind:" << static_cast<int>(update.kind_case()); break;
  }
}

// The edge must be listed already. A channel for an unknown edge is dropped and not kept for an
// edge that arrives later.
void CamBarSubscriptionImpl::handleChannelAdded(const Update& update) {
  const auto& added = update.channel_added();
  const auto edge = findById(*m_cambar.mutable_video_edges(), added.video_edge_id());
  if (edge == m_cambar.mutable_video_edges()->end()) {
    qCWarning(lcCambarSubscription) << "Video edge not found for channel add:" << text(added.video_edge_id());
    return;
  }
  // A channel the edge already lists is replaced where it stands: one entry per channel id.
  const auto existing = findById(*edge->mutable_channels(), added.channel().id());
  if (existing != edge->mutable_channels()->end()) {
    *existing = added.channel();
    return;
  }
  *edge->add_channels() = added.channel();
}

void CamBarSubscriptionImpl::handleChannelRemoved(const Update& update) {
  const auto& reference = update.channel_removed().channel_reference();
  const auto edge = findById(*m_cambar.mutable_video_edges(), reference.video_edge_id());
  // The test for a missing edge must come first: it keeps the second operand from dereferencing
  // the end iterator.
  if (edge == m_cambar.mutable_video_edges()->end() || !removeById(*edge->mutable_channels(), reference.channel_id())) {
    qCWarning(lcCambarSubscription) << "Channel to remove not found:" << text(reference.channel_id());
  }
}

void CamBarSubscriptionImpl::handleChannelUpdated(const Update& update) {
  const auto& changed = update.channel_updated();
  const auto& reference = changed.channel_reference();
  cambar::CambarChannel* channel = findChannel(m_cambar, reference.video_edge_id(), reference.channel_id());
  if (channel == nullptr) {
    qCWarning(lcCambarSubscription) << "Channel to update not found:" << text(reference.channel_id());
    return;
  }
  using Changed = cambar::CambarChannelUpdated;
  // The kind is a oneof, so one message changes one field of the channel and the others keep their
  // values. Source aliases are replaced as a whole list, not merged.
  switch (changed.kind_case()) {
    case Changed::kZombie: channel->set_zombie(changed.zombie()); break;
    case Changed::kRoomId: channel->set_room_id(changed.room_id()); break;
    case Changed::kGroupId: channel->set_group_id(changed.group_id()); break;
    case Changed::kName: channel->set_name(changed.name()); break;
    case Changed::kIsOnline: channel->set_is_online(changed.is_online()); break;
    case Changed::kSourceAliases: *channel->mutable_source_aliases() = changed.source_aliases(); break;
    case Changed::KIND_NOT_SET:
      qCWarning(lcCambarSubscription) << "Unknown update kind for channel:" << text(reference.channel_id());
      break;
  }
}

void CamBarSubscriptionImpl::handleVideoEdgeAdded(const Update& update) {
  const auto& edge = update.video_edge_added().video_edge();
  // Unlike a channel, an edge that is already listed is not replaced: a second edge with the same
  // id but another name leaves the first name in place.
  if (!addUnique(*m_cambar.mutable_video_edges(), edge)) {
    qCWarning(lcCambarSubscription) << "Video edge already exists:" << text(edge.id());
  }
}

// The channels are nested in the edge and go with it. The id refers into the update, not into the
// list, so it can still be logged after the call.
void CamBarSubscriptionImpl::handleVideoEdgeRemoved(const Update& update) {
  const std::string& id = update.video_edge_removed().id();
  if (!removeById(*m_cambar.mutable_video_edges(), id)) {
    qCWarning(lcCambarSubscription) << "Video edge to remove not found:" << text(id);
  }
}

void CamBarSubscriptionImpl::handleVideoEdgeUpdated(const Update& update) {
  const auto& changed = update.video_edge_updated();
  const auto edge = findById(*m_cambar.mutable_video_edges(), changed.video_edge_id());
  if (edge == m_cambar.mutable_video_edges()->end()) {
    qCWarning(lcCambarSubscription) << "Video edge to update not found:" << text(changed.video_edge_id());
    return;
  }
  using Changed = cambar::CambarVideoEdgeUpdated;
  // Each kind touches only its own fields; power management is replaced as a whole message.
  switch (changed.kind_case()) {
    case Changed::kName: edge->set_name(changed.name()); break;
    case Changed::kConnectionState: edge->set_connection_state(changed.connection_state()); break;
    case Changed::kPowerManagement: *edge->mutable_power_management() = changed.power_management(); break;
    case Changed::kSnapshot: {
      const auto& snapshot = changed.snapshot();
      // An empty name counts as not given: with an empty name in the snapshot, an edge called Hall
      // stays Hall. The connection state has no such test and is always taken over.
      if (!snapshot.name().empty()) {
        edge->set_name(snapshot.name());
      }
      // The edge stays the one the update names: a snapshot's own id never renames it.
      edge->set_connection_state(snapshot.connection_state());
      // Only channels the edge has are refreshed; none is added or removed.
      for (const auto& channelSnapshot : snapshot.channels()) {
        const auto channel = findById(*edge->mutable_channels(), channelSnapshot.id());
        if (channel == edge->mutable_channels()->end()) {
          continue;
        }
        // Both flags are copied as they are, so false in the snapshot overwrites true; only the
        // name below is spared when empty.
        channel->set_is_online(channelSnapshot.is_online());
        channel->set_zombie(channelSnapshot.zombie());
        if (!channelSnapshot.name().empty()) {
          channel->set_name(channelSnapshot.name());
        }
      }
      break;
    }
    case Changed::KIND_NOT_SET:
      qCWarning(lcCambarSubscription) << "Unknown update kind for video edge:" << text(changed.video_edge_id());
      break;
  }
}

void CamBarSubscriptionImpl::handleCurrentMemberUpdated(const Update& update) {
  const MemberUpdate& member = update.current_member_updated();
  // A change to the member's permissions is written into the channels, while new employee rights
  // are stored as sent and evaluated on reading.
  switch (member.kind_case()) {
    case MemberUpdate::kPermissionsUpdated: handlePermissionsUpdated(member.permissions_updated()); break;
    case MemberUpdate::kEmployeeAccessRightsUpdated: handleEmployeeAccessRightsUpdated(member); break;
    case MemberUpdate::KIND_NOT_SET: break;
  }
}

void CamBarSubscriptionImpl::handlePermissionsUpdated(const MemberUpdate::PermissionsUpdated& permissions) {
  // Without a list every channel loses live access.
  const auto& entries = permissions.channels_permissions().channel_permissions();
  // The list is taken as complete, not as a set of changes. If an edge has channels 1 and 2 and
  // the list grants access to 1 alone, channel 2 loses its access even if it had it before.
  for (auto& edge : *m_cambar.mutable_video_edges()) {
    for (auto& channel : *edge.mutable_channels()) {
      const auto entry = std::find_if(entries.begin(), entries.end(), [&](const auto& candidate) {
        // Both ids are compared, so an entry for channel 1 of another edge does not count. If a
        // channel is listed twice, the first entry decides.
        return candidate.channel_reference().video_edge_id() == edge.id() &&
               candidate.channel_reference().channel_id() == channel.id();
      });
      // The test for the end iterator comes first, because a channel without an entry has nothing
      // to dereference.
      channel.set_has_live_access(entry != entries.end() && entry->has_live_access());
    }
  }
}

// Replaces the stored rights as a whole. They take effect on the next getCambar(), where
// getEmployeeAccessRights() combines them with the session context.
void CamBarSubscriptionImpl::handleEmployeeAccessRightsUpdated(const MemberUpdate& update) {
  *m_cambar.mutable_employee_access_rights() = update.employee_access_rights_updated();
}

void CamBarSubscriptionImpl::handleRoomAdded(const Update& update) {
  const auto& room = update.room_added().room();
  // A room that is already listed keeps its present name; a new name comes through
  // handleRoomUpdated().
  if (!addUnique(*m_cambar.mutable_rooms(), room)) {
    qCWarning(lcCambarSubscription) << "Room already exists:" << text(room.id());
  }
}

// Only the room list changes: channels that name the room keep their room_id until an update of
// their own.
void CamBarSubscriptionImpl::handleRoomRemoved(const Update& update) {
  const std::string& id = update.room_removed().id();
  if (!removeById(*m_cambar.mutable_rooms(), id)) {
    qCWarning(lcCambarSubscription) << "Room to remove not found:" << text(id);
  }
}

void CamBarSubscriptionImpl::handleRoomUpdated(const Update& update) {
  const auto& changed = update.room_updated();
  const auto room = findById(*m_cambar.mutable_rooms(), changed.id());
  if (room == m_cambar.mutable_rooms()->end()) {
    qCWarning(lcCambarSubscription) << "Room to update not found:" << text(changed.id());
    return;
  }
  // Presence is tested here, not emptiness as for a snapshot's name: a name sent as an empty
  // string is applied, and an update without a name changes nothing.
  if (changed.has_name()) {
    room->set_name(changed.name());
  }
}

void CamBarSubscriptionImpl::handleGroupAdded(const Update& update) {
  const auto& group = update.group_added().group();
  // As with rooms, a listed group wins over an added one with the same id.
  if (!addUnique(*m_cambar.mutable_groups(), group)) {
    qCWarning(lcCambarSubscription) << "Group already exists:" << text(group.id());
  }
}

// Channels of the group keep their group_id, since only the group list is edited.
void CamBarSubscriptionImpl::handleGroupRemoved(const Update& update) {
  const std::string& id = update.group_removed().id();
  if (!removeById(*m_cambar.mutable_groups(), id)) {
    qCWarning(lcCambarSubscription) << "Group to remove not found:" << text(id);
  }
}

void CamBarSubscriptionImpl::handleGroupUpdated(const Update& update) {
  const auto& changed = update.group_updated();
  const auto group = findById(*m_cambar.mutable_groups(), changed.id());
  if (group == m_cambar.mutable_groups()->end()) {
    qCWarning(lcCambarSubscription) << "Group to update not found:" << text(changed.id());
    return;
  }
  // An absent name leaves the group as it is, while an empty one that was sent clears it.
  if (changed.has_name()) {
    group->set_name(changed.name());
  }
}

// Computed on each read and not cached, so the result fits both the latest context and the latest
// rights from the cloud. If the cloud has sent no rights, protobuf supplies a default message with
// empty fields.
EmployeeAccessRights CamBarSubscriptionImpl::getEmployeeAccessRights(const WireCambar& cambar) const {
  const model::VideoRights rights =
      model::sessionVideoRights(m_sessionContext, cambar.employee_access_rights().access_rights());
  // The list is positional: its order must match the order of the members in EmployeeAccessRights.
  return {rights.liveView, rights.archiveView, rights.archiveExport, rights.sound, rights.ptzControl};
}

Cambar CamBarSubscriptionImpl::fromProto(const WireCambar& cambar) const {
  Cambar result;
  // Comes before the edges, because the conversion of each channel needs viewLiveStream from it.
  result.employeeAccessRights = getEmployeeAccessRights(cambar);
  result.videoEdges.reserve(static_cast<size_t>(cambar.video_edges_size()));
  for (const auto& wireEdge : cambar.video_edges()) {
    Cambar::VideoEdge edge;
    edge.id = text(wireEdge.id());
    edge.name = text(wireEdge.name());
    edge.connectionState = connectionStateOf(wireEdge.connection_state());
    edge.monoChannel = wireEdge.mono_channel();
    // Without power management, pauseInterval keeps the default of Cambar::VideoEdge.
    if (wireEdge.has_power_management()) {
      edge.pauseInterval = model::millisecondsOf(wireEdge.power_management().pause_interval());
    }
    edge.channels.reserve(static_cast<size_t>(wireEdge.channels_size()));
    for (const auto& channel : wireEdge.channels()) {
      // Passes the session's live right down, so the flag in the result already combines it with
      // the channel's own access.
      edge.channels.push_back(fromProto(channel, result.employeeAccessRights.viewLiveStream));
    }
    // edge is declared inside the loop, so moving from it leaves nothing behind for the next
    // round.
    result.videoEdges.push_back(std::move(edge));
  }
  for (const auto& room : cambar.rooms()) {
    result.rooms.push_back({text(room.id()), text(room.name())});
  }
  for (const auto& group : cambar.groups()) {
    result.groups.push_back({text(group.id()), text(group.name())});
  }
  result.securityMode = securityModeOf(cambar.security_mode());
  result.spaceName = text(cambar.space_name());
  return result;
}

// Needs the live right as an argument, because the wire channel knows only its own access flag.
Cambar::Channel CamBarSubscriptionImpl::fromProto(const WireChannel& wire, bool viewLiveStream) const {
  Cambar::Channel channel;
  channel.id = text(wire.id());
  channel.groupId = text(wire.group_id());
  channel.roomId = text(wire.room_id());
  channel.name = text(wire.name());
  // Both must hold: a channel with access set still reads as false when the session may not view
  // live streams.
  channel.hasLiveAccess = wire.has_live_access() && viewLiveStream;
  channel.isOnline = wire.is_online();
  channel.zombie = wire.zombie();
  for (const model::CameraBarSource& alias : model::cameraBarSources(wire.source_aliases())) {
    Cambar::Source source;
    // The ids are copied for each kind; the switch then sets the kind or, for a primary source,
    // its colour, type and base type.
    source.videoEdgeId = text(alias.videoEdgeId);
    source.channelId = text(alias.channelId);
    switch (alias.kind) {
      case model::CameraBarSource::Kind::kNvr: source.kind = Cambar::Nvr; break;
      case model::CameraBarSource::Kind::kCloudArchive: source.kind = Cambar::CloudArchive; break;
      case model::CameraBarSource::Kind::kPrimary:
        source.color = text(alias.colorName);
        source.type = text(alias.typeName);
        source.baseType = static_cast<int32_t>(alias.deviceKind);
        break;
      // An alias without a kind keeps empty ids; it must never pass for a recorder's source.
      case model::CameraBarSource::Kind::kNone: break;
    }
    // Each alias gives one source, whatever its kind, in the order cameraBarSources() returns
    // them.
    channel.sources.push_back(std::move(source));
  }
  return channel;
}

}  // namespace desktop::videowall
