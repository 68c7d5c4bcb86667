/*
 * Keeps a record for each requested or derived channel, fills it from the messages of one cloud
 * stream and tells the subscriptions about changes. subscribe() creates the stream on first need,
 * and the stream's signals lead to the handlers below, which alter the records in place, then emit
 * updated() or set a state. m_channels owns the records, m_subscriptions holds weak references to
 * the shared subscription objects, and m_cloudKeys notes which keys were requested from the cloud.
 * A record stays when its subscription ends, so a later one can show it at once.
 */
#include "videowall/services/multi_space_videowall_service/multi_space_video_wall_service_impl.h"

#include "videowall/model/secondary_channels.h"
#include "videowall/model/video_rights.h"
#include "videowall/model/video_wall_permissions.h"
#include "videowall/services/cloud_service/cloud_service.h"
#include "videowall/services/multi_space_videowall_service/multi_space_video_wall_subscription_impl.h"

#include <v2/common/video/privacy/channel_permission.pb.h>

#include <utility>
#include <vector>

namespace desktop::videowall {

namespace {

using ChannelSpaceReference =
    systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::video::videoedge::channel::ChannelSpaceReference;
namespace privacy = systems::orvo::api::desktop::v2::common::video::privacy;

// Cloud messages carry std::string and the maps use QString; both overloads build the key in the
// order space, edge, channel, so that a message finds the entry its subscriber made.
QSourceId keyOf(const std::string& spaceId, const std::string& edgeId, const std::string& channelId) {
  return {QString::fromStdString(spaceId), QString::fromStdString(edgeId), QString::fromStdString(channelId)};
}

QSourceId keyOf(const ChannelSpaceReference& reference) {
  return keyOf(reference.space_id(), reference.channel_reference().video_edge_id(),
               reference.channel_reference().channel_id());
}

// The result is filled by position, so the order here must follow the member order of
// EmployeeAccessRights. As all members are bool, a swap would still compile.
EmployeeAccessRights employeeAccessRightsOf(const model::VideoRights& rights) {
  return {rights.liveView, rights.archiveView, rights.archiveExport, rights.sound, rights.ptzControl};
}

// An update carries one kind of change, and the rest of the record stays as it is. The channel
// states and source aliases are replaced as a whole, not merged.
void applyVideoWallChannelUpdate(multispace::VideoWallChannel& record,
                                 const multispace::VideoWallChannelUpdated& update) {
  switch (update.kind_case()) {
    case multispace::VideoWallChannelUpdated::kName:
      record.set_name(update.name());
      break;
    case multispace::VideoWallChannelUpdated::kChannelStates:
      *record.mutable_states() = update.channel_states().states();
      break;
    case multispace::VideoWallChannelUpdated::kVideoWallSourceAliases:
      *record.mutable_video_wall_source_aliases() = update.video_wall_source_aliases();
      break;
    // A zombie mark and the displayed sources change nothing of the record here.
    case multispace::VideoWallChannelUpdated::kZombie:
    case multispace::VideoWallChannelUpdated::kDisplayedSourceAliases:
    case multispace::VideoWallChannelUpdated::KIND_NOT_SET:
      break;
  }
}

// A snapshot describes the whole edge with all its channels, while a record is about one channel.
// The edge's time zone, name and connection state are taken in any case; the channel's own data
// only from the entry with the record's channel id. If no entry matches, the channel part stays
// unchanged. Permissions and source aliases are not touched.
void applyVideoEdgeSnapshot(multispace::VideoWallChannel& record, const multispace::VideoWallVideoEdgeSnapshot& edge) {
  record.set_timezone_id(edge.timezone_id());
  record.set_video_edge_name(edge.name());
  record.set_video_edge_connection_state(edge.connection_state());
  const std::string& channelId = record.channel_space_reference().channel_reference().channel_id();
  for (const multispace::VideoWallChannelSnapshot& channel : edge.channels()) {
    if (channel.id() != channelId) {
      continue;
    }
    record.set_name(channel.name());
    *record.mutable_detector_types() = channel.detector_types();
    record.set_has_speaker(channel.has_speaker());
    record.set_has_audio(channel.has_audio());
    record.set_has_sub_stream_flag(channel.has_sub_stream_flag());
    if (channel.has_ptz()) {
      *record.mutable_ptz() = channel.ptz();
    }
    *record.mutable_main_resolution() = channel.main_resolution();
    record.set_main_bitrate(channel.main_bitrate());
    record.set_sub_bitrate(channel.sub_bitrate());
    record.set_audio_bitrate(channel.audio_bitrate());
    *record.mutable_states() = channel.states();
    return;
  }
}

// Changes the record of one channel; the caller runs it over every record of the edge, since each
// holds its own copy of the edge's data.
void applyVideoEdgeUpdate(multispace::VideoWallChannel& record, const multispace::VideoWallVideoEdgeUpdated& update) {
  switch (update.kind_case()) {
    case multispace::VideoWallVideoEdgeUpdated::kName:
      record.set_video_edge_name(update.name());
      break;
    case multispace::VideoWallVideoEdgeUpdated::kTimezoneId:
      record.set_timezone_id(update.timezone_id());
      break;
    case multispace::VideoWallVideoEdgeUpdated::kConnectionState:
      record.set_video_edge_connection_state(update.connection_state());
      break;
    case multispace::VideoWallVideoEdgeUpdated::kAppSettings:
      *record.mutable_app_settings() = update.app_settings();
      break;
    case multispace::VideoWallVideoEdgeUpdated::kPowerManagement:
      *record.mutable_power_management() = update.power_management();
      break;
    // The only kind that can also alter the channel's own fields, through the edge's channel list.
    case multispace::VideoWallVideoEdgeUpdated::kCompletelyChanged:
      applyVideoEdgeSnapshot(record, update.completely_changed());
      break;
    case multispace::VideoWallVideoEdgeUpdated::KIND_NOT_SET:
      break;
  }
}

}  // namespace

MultiSpaceVideoWallServiceImpl::MultiSpaceVideoWallServiceImpl(
    agrpc::GrpcContext& context, std::unique_ptr<MultiSpaceVideoWallStreamFactory> factory,
    CloudService* cloudService, QObject* parent)
    : MultiSpaceVideoWallService(parent),
      m_context(context),
      m_streamFactory(std::move(factory)),
      m_cloudService(cloudService) {
  // The cloud service may be null; then no session counts as a company session and
  // getEmployeeAccessRights() grants every right.
  if (m_cloudService) {
    connect(m_cloudService, &CloudService::sessionContextChanged, this,
            &MultiSpaceVideoWallServiceImpl::onSessionContextChanged);
  }
}

MultiSpaceVideoWallServiceImpl::~MultiSpaceVideoWallServiceImpl() = default;

// Lets go of the stream while the service itself lives on. Subscriptions that end later are then
// only removed from the maps, as unsubscribe() checks m_stream.
void MultiSpaceVideoWallServiceImpl::shutdown() { m_stream.reset(); }

void MultiSpaceVideoWallServiceImpl::setChannel(const std::shared_ptr<grpc::Channel>& channel) {
  // Stored as well as announced: an existing stream hears the signal, and one created later is
  // given m_channel in createStream().
  m_channel = channel;
  Q_EMIT channelChanged(channel);
}

std::shared_ptr<MultiSpaceVideoWallSubscription> MultiSpaceVideoWallServiceImpl::subscribe(const QString& spaceId,
                                                                                           const QString& edgeId,
                                                                                           const QString& channelId,
                                                                                           SubscriptionType type) {
  if (spaceId.isEmpty() || edgeId.isEmpty() || channelId.isEmpty()) {
    return nullptr;
  }
  // Tested before the stream is created, so a secondary request does not open one by itself.
  if (type == kSecondary && !m_stream) {
    return nullptr;
  }
  // Comes before any request to the cloud, so the handlers are connected when the first answer
  // arrives.
  if (!m_stream) {
    createStream();
  }
  const QSourceId key{spaceId, edgeId, channelId};
  if (std::shared_ptr<MultiSpaceVideoWallSubscription> live = liveSubscription(key)) {
    // A key held so far only as another channel's secondary source now needs the cloud's messages.
    if (type == kPrimary) {
      subscribeAtCloud(key);
    }
    return live;
  }
  // The entry also marks the channel as wanted: onVideoWallChannels() skips keys without a record.
  // It may exist already, left by an earlier subscription or made for another channel's secondary
  // sources.
  ChannelRecord& record = m_channels[key];
  if (!record) {
    record = std::make_shared<multispace::VideoWallChannel>();
  }
  // A record that some message has already filled is shown at once.
  const PlayerStateClass::PlayerState state =
      record->has_channel_space_reference() ? PlayerStateClass::kLoaded : PlayerStateClass::kLoading;
  auto subscription = std::make_shared<MultiSpaceVideoWallSubscriptionImpl>(record, state);
  // The map holds only a weak reference, so the object's destruction is what ends the
  // subscription. The key is copied into the handler, as the object can no longer be asked for it.
  connect(subscription.get(), &QObject::destroyed, this, [this, key] { unsubscribe(key); });
  m_subscriptions.insert(key, subscription);
  if (type == kPrimary) {
    subscribeAtCloud(key);
  }
  return subscription;
}

// Sends one request per key however many primary holders there are; m_cloudKeys remembers it until
// unsubscribe().
void MultiSpaceVideoWallServiceImpl::subscribeAtCloud(const QSourceId& key) {
  if (m_cloudKeys.contains(key)) {
    return;
  }
  m_cloudKeys.insert(key);
  if (m_stream) {
    m_stream->subscribe(key.spaceId.toStdString(), key.videoEdgeId.toStdString(), key.channelId.toStdString());
  }
}

// Runs once the shared object is destroyed, so a primary holder leaving while a secondary one
// stays does not end the cloud subscription. The record in m_channels is left in place.
void MultiSpaceVideoWallServiceImpl::unsubscribe(const QSourceId& key) {
  m_subscriptions.remove(key);
  // remove() is true only for keys that were primary at some time, so purely secondary ones send
  // nothing to the cloud.
  if (m_cloudKeys.remove(key) && m_stream) {
    m_stream->unsubscribe(key.spaceId.toStdString(), key.videoEdgeId.toStdString(), key.channelId.toStdString());
  }
}

int MultiSpaceVideoWallServiceImpl::getLimitExceededValue() const { return m_limitExceededValue; }

EmployeeAccessRights MultiSpaceVideoWallServiceImpl::getEmployeeAccessRights() const {
  // Only a company employee's rights are limited.
  if (m_cloudService && m_cloudService->sessionContext().has_company_context()) {
    return m_employeeAccessRights;
  }
  return EmployeeAccessRights{};
}

// Leaves m_stream null when there is no factory or it yields nothing, which is why the other
// methods test m_stream before using it.
void MultiSpaceVideoWallServiceImpl::createStream() {
  if (!m_streamFactory) {
    return;
  }
  std::shared_ptr<MultiSpaceVideoWallStream> stream = m_streamFactory->create(m_context);
  if (!stream) {
    return;
  }
  m_stream = std::move(stream);
  MultiSpaceVideoWallStream* raw = m_stream.get();
  // Handed over directly, because channelChanged may have been emitted before this stream existed.
  // The connection below covers later changes.
  raw->setChannel(m_channel);
  connect(this, &MultiSpaceVideoWallServiceImpl::channelChanged, raw, &MultiSpaceVideoWallStream::setChannel);
  connect(raw, &MultiSpaceVideoWallStream::limitExceededValue, this,
          &MultiSpaceVideoWallServiceImpl::setLimitExceededValue);
  connect(raw, &MultiSpaceVideoWallStream::employeeAccessRights, this,
          &MultiSpaceVideoWallServiceImpl::setEmployeeAccessRights);
  connect(raw, &MultiSpaceVideoWallStream::videoWallChannels, this,
          &MultiSpaceVideoWallServiceImpl::onVideoWallChannels);
  connect(raw, &MultiSpaceVideoWallStream::zombieChannels, this, &MultiSpaceVideoWallServiceImpl::onZombieChannels);
  connect(raw, &MultiSpaceVideoWallStream::limitVideoWallChannels, this,
          &MultiSpaceVideoWallServiceImpl::onLimitVideoWallChannels);
  connect(raw, &MultiSpaceVideoWallStream::videoWallChannelPermissionsUpdate, this,
          &MultiSpaceVideoWallServiceImpl::onVideoWallChannelPermissionsUpdated);
  connect(raw, &MultiSpaceVideoWallStream::videoWallChannelUpdate, this,
          &MultiSpaceVideoWallServiceImpl::onVideoWallChannelUpdated);
  connect(raw, &MultiSpaceVideoWallStream::videoWallEdgeUpdate, this,
          &MultiSpaceVideoWallServiceImpl::onVideoWallEdgeUpdated);
  connect(raw, &MultiSpaceVideoWallStream::spaceSubscriptionRemoved, this,
          &MultiSpaceVideoWallServiceImpl::onSpaceSubscriptionRemoved);
  connect(raw, &MultiSpaceVideoWallStream::edgeSubscriptionRemoved, this,
          &MultiSpaceVideoWallServiceImpl::onEdgeSubscriptionRemoved);
  connect(raw, &MultiSpaceVideoWallStream::channelSubscriptionRemoved, this,
          &MultiSpaceVideoWallServiceImpl::onChannelSubscriptionRemoved);
}

// Creates the record on demand. The reference is to the object behind the shared pointer, so it
// stays valid when m_channels grows and moves its entries; a reference to the map entry would not.
multispace::VideoWallChannel& MultiSpaceVideoWallServiceImpl::recordFor(const QSourceId& key) {
  ChannelRecord& record = m_channels[key];
  if (!record) {
    record = std::make_shared<multispace::VideoWallChannel>();
  }
  return *record;
}

// The model works out the secondary channels and asks for each one's record through the callback.
// This can insert into m_channels, so callers must not use an iterator into it afterwards.
void MultiSpaceVideoWallServiceImpl::createSecondaryChannels(const multispace::VideoWallChannel& channel) {
  model::refreshSecondaryChannels(
      channel, [this](const ChannelSpaceReference& reference) -> multispace::VideoWallChannel& {
        return recordFor(keyOf(reference));
      });
}

// Null both for an unknown key and for an entry whose object has already expired.
std::shared_ptr<MultiSpaceVideoWallSubscription> MultiSpaceVideoWallServiceImpl::liveSubscription(
    const QSourceId& key) const {
  const auto entry = m_subscriptions.constFind(key);
  return entry == m_subscriptions.constEnd() ? nullptr : entry->lock();
}

// Returns strong references in a separate list. A slot that reacts to a signal may subscribe or
// let go of a subscription, which changes m_subscriptions; looping over this copy keeps the
// iteration valid and each object alive until the loop is over.
std::vector<std::pair<QSourceId, std::shared_ptr<MultiSpaceVideoWallSubscription>>>
MultiSpaceVideoWallServiceImpl::liveSubscriptions() const {
  std::vector<std::pair<QSourceId, std::shared_ptr<MultiSpaceVideoWallSubscription>>> live;
  live.reserve(static_cast<size_t>(m_subscriptions.size()));
  for (auto entry = m_subscriptions.constBegin(); entry != m_subscriptions.constEnd(); ++entry) {
    if (std::shared_ptr<MultiSpaceVideoWallSubscription> subscription = entry->lock()) {
      live.emplace_back(entry.key(), std::move(subscription));
    }
  }
  return live;
}

// Used when rights change, since these concern all channels and are not part of any record.
void MultiSpaceVideoWallServiceImpl::notifyAllSubscribers() {
  for (const auto& [key, subscription] : liveSubscriptions()) {
    Q_EMIT subscription->updated();
  }
}

void MultiSpaceVideoWallServiceImpl::setLimitExceededValue(int value) {
  // A repeated report of the same limit emits nothing.
  if (value == m_limitExceededValue) {
    return;
  }
  m_limitExceededValue = value;
  Q_EMIT limitExceededValueChanged(value);
}

void MultiSpaceVideoWallServiceImpl::setEmployeeAccessRights(
    const multispace::VideoWallEmployeeAccessRights& employeeAccessRights) {
  // Stored whatever the session is; getEmployeeAccessRights() decides whether they apply.
  m_employeeAccessRights =
      employeeAccessRightsOf(model::videoRightsFromEmployeeAccessRights(employeeAccessRights.access_rights()));
  notifyAllSubscribers();
}

void MultiSpaceVideoWallServiceImpl::onSessionContextChanged() {
  // Rights belong to one user in one company: another session waits for its own.
  m_employeeAccessRights = EmployeeAccessRights::none();
  notifyAllSubscribers();
}

void MultiSpaceVideoWallServiceImpl::onVideoWallChannels(
    const google::protobuf::RepeatedPtrField<multispace::VideoWallChannel>& channels) {
  for (const multispace::VideoWallChannel& channel : channels) {
    const QSourceId key = keyOf(channel.channel_space_reference());
    const auto entry = m_channels.constFind(key);
    // Channels nobody asked for are not kept.
    if (entry == m_channels.constEnd() || !*entry) {
      continue;
    }
    **entry = channel;
    // May add entries to m_channels, so entry is not used after this.
    createSecondaryChannels(channel);
    if (const std::shared_ptr<MultiSpaceVideoWallSubscription> subscription = liveSubscription(key)) {
      // The record is complete before either call: listeners first hear of the new data, then of
      // the state.
      Q_EMIT subscription->updated();
      subscription->setState(PlayerStateClass::kLoaded);
    }
  }
}

// Fills the record from the shorter zombie message. Fields that this message lacks, such as the
// time zone or the bitrates, keep what they had. Unlike onVideoWallChannels(), it asks for a live
// subscription and not just for a record.
void MultiSpaceVideoWallServiceImpl::onZombieChannels(
    const google::protobuf::RepeatedPtrField<multispace::VideoWallZombieChannel>& channels) {
  for (const multispace::VideoWallZombieChannel& zombie : channels) {
    const QSourceId key = keyOf(zombie.channel_space_reference());
    const std::shared_ptr<MultiSpaceVideoWallSubscription> subscription = liveSubscription(key);
    if (!subscription) {
      continue;
    }
    multispace::VideoWallChannel& record = recordFor(key);
    *record.mutable_channel_space_reference() = zombie.channel_space_reference();
    record.set_name(zombie.name());
    record.set_video_edge_connection_state(zombie.video_edge_connection_state());
    record.set_has_sub_stream_flag(zombie.has_sub_stream_flag());
    *record.mutable_detector_types() = zombie.detector_types();
    record.set_has_audio(zombie.has_audio());
    // Cleared first, as add_permissions() appends: a second message would otherwise double the
    // list. The message only says yes or no, so access becomes all of the permissions listed below
    // and no access leaves the list empty.
    record.clear_permissions();
    if (zombie.has_access()) {
      for (const privacy::ChannelPermission permission :
           {privacy::VIEW_LIVE_STREAM, privacy::VIEW_ARCHIVE, privacy::EXPORT_ARCHIVE, privacy::SOUND, privacy::PTZ}) {
        record.add_permissions(permission);
      }
    }
    Q_EMIT subscription->updated();
    subscription->setState(PlayerStateClass::kLoaded);
  }
}

void MultiSpaceVideoWallServiceImpl::onLimitVideoWallChannels(
    const google::protobuf::RepeatedPtrField<multispace::VideoWallLimitExceededChannel>& channels) {
  for (const multispace::VideoWallLimitExceededChannel& channel : channels) {
    if (const std::shared_ptr<MultiSpaceVideoWallSubscription> subscription =
            liveSubscription(keyOf(channel.channel_space_reference()))) {
      // Only the state changes; the record keeps its last content.
      subscription->setState(PlayerStateClass::kLimit);
    }
  }
}

void MultiSpaceVideoWallServiceImpl::onVideoWallChannelPermissionsUpdated(
    const std::string& spaceId, const multispace::VideoWallChannelsPermissions& permissions) {
  // The records of the space first: a subscriber's reaction to updated() may add records to the store.
  std::vector<std::pair<QSourceId, ChannelRecord>> records;
  for (auto entry = m_channels.constBegin(); entry != m_channels.constEnd(); ++entry) {
    // Compares the space in the record, not in the key, so records that no message has filled yet
    // are passed over.
    if (entry.value() && entry.value()->channel_space_reference().space_id() == spaceId) {
      records.emplace_back(entry.key(), entry.value());
    }
  }
  for (const auto& [recordKey, record] : records) {
    systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::video::videoedge::channel::ChannelReference channel;
    channel.set_video_edge_id(recordKey.videoEdgeId.toStdString());
    channel.set_channel_id(recordKey.channelId.toStdString());
    *record->mutable_permissions() = model::updatedChannelPermissions(permissions, channel);
    for (const auto& [key, subscription] : liveSubscriptions()) {
      if (subscription->getChannel().channel_space_reference().space_id() == spaceId) {
        Q_EMIT subscription->updated();
      }
    }
  }
}

void MultiSpaceVideoWallServiceImpl::onVideoWallChannelUpdated(const std::string& spaceId,
                                                               const multispace::VideoWallChannelUpdated& channelUpdate) {
  // The space comes as a separate argument because the update's own reference names only the edge
  // and the channel.
  const QSourceId key = keyOf(spaceId, channelUpdate.channel_reference().video_edge_id(),
                              channelUpdate.channel_reference().channel_id());
  const auto entry = m_channels.constFind(key);
  if (entry == m_channels.constEnd() || !*entry) {
    return;
  }
  // A copy of the shared pointer, since createSecondaryChannels() may insert into m_channels and
  // make entry invalid while the record is still needed.
  const ChannelRecord record = *entry;
  applyVideoWallChannelUpdate(*record, channelUpdate);
  // Of the update kinds, only new source aliases lead to a refresh of the derived records.
  if (channelUpdate.kind_case() == multispace::VideoWallChannelUpdated::kVideoWallSourceAliases) {
    createSecondaryChannels(*record);
  }
  if (const std::shared_ptr<MultiSpaceVideoWallSubscription> subscription = liveSubscription(key)) {
    Q_EMIT subscription->updated();
  }
}

void MultiSpaceVideoWallServiceImpl::onVideoWallEdgeUpdated(const std::string& spaceId,
                                                            const multispace::VideoWallVideoEdgeUpdated& edgeUpdate) {
  // First all records of the edge are changed, then the subscribers are told, so no listener sees
  // a sibling channel with the old edge data. With three channels of one edge on the wall, all
  // three records have the new name before the first updated().
  for (const ChannelRecord& record : std::as_const(m_channels)) {
    if (record && record->channel_space_reference().space_id() == spaceId &&
        record->channel_space_reference().channel_reference().video_edge_id() == edgeUpdate.video_edge_id()) {
      applyVideoEdgeUpdate(*record, edgeUpdate);
    }
  }
  const QString space = QString::fromStdString(spaceId);
  const QString edge = QString::fromStdString(edgeUpdate.video_edge_id());
  for (const auto& [key, subscription] : liveSubscriptions()) {
    // Matched by key, so a subscription whose record is still empty is notified too.
    if (key.spaceId == space && key.videoEdgeId == edge) {
      Q_EMIT subscription->updated();
    }
  }
}

// The three removal handlers differ only in how much of the key has to match: the space, the space
// and edge, or the full key. They set the state and leave the record and the subscription object
// in place, so holders can go on showing the last known name.
void MultiSpaceVideoWallServiceImpl::onSpaceSubscriptionRemoved(const std::string& spaceId) {
  const QString space = QString::fromStdString(spaceId);
  for (const auto& [key, subscription] : liveSubscriptions()) {
    if (key.spaceId == space) {
      subscription->setState(PlayerStateClass::kRemoved);
    }
  }
}

void MultiSpaceVideoWallServiceImpl::onEdgeSubscriptionRemoved(const std::string& spaceId, const std::string& edgeId) {
  const QString space = QString::fromStdString(spaceId);
  const QString edge = QString::fromStdString(edgeId);
  for (const auto& [key, subscription] : liveSubscriptions()) {
    if (key.spaceId == space && key.videoEdgeId == edge) {
      subscription->setState(PlayerStateClass::kRemoved);
    }
  }
}

// A full key names at most one subscription, so a direct lookup replaces the loop of the two wider
// handlers.
void MultiSpaceVideoWallServiceImpl::onChannelSubscriptionRemoved(const std::string& spaceId,
                                                                  const std::string& edgeId,
                                                                  const std::string& channelId) {
  if (const std::shared_ptr<MultiSpaceVideoWallSubscription> subscription =
          liveSubscription(keyOf(spaceId, edgeId, channelId))) {
    subscription->setState(PlayerStateClass::kRemoved);
  }
}

}  // namespace desktop::videowall
