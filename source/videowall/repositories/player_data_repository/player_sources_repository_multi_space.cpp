/*
 * Builds the source list of one channel of the multi-space video wall from live subscriptions. The
 * constructor subscribes to the channel itself; when that primary subscription updates, the
 * recorders named by its source aliases get secondary subscriptions, kept by channel id.
 * listSources() walks the aliases again and fills entries from the primary channel or from the
 * matching secondary one. The state comes from the primary subscription alone, and updated() is
 * held back while that is loading.
 */
#include "videowall/repositories/player_data_repository/player_sources_repository_multi_space.h"

#include "videowall/model/detector_marks.h"
#include "videowall/model/edge_state.h"
#include "videowall/model/main_stream_size.h"
#include "videowall/model/pause_interval.h"
#include "videowall/model/ptz_abilities.h"
#include "videowall/model/video_rights.h"
#include "videowall/model/video_wall_sources.h"

#include <utility>

namespace desktop::videowall {

namespace {

namespace multispace = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_multi_space_video_wall;
using VideoWallChannel = multispace::VideoWallChannel;

model::VideoRights videoRightsOf(const EmployeeAccessRights& rights) {
  // The values go in by position, so their order has to match the one VideoRights takes.
  return {rights.viewLiveStream, rights.viewArchive, rights.exportArchive, rights.sound, rights.ptz};
}

void setAccess(PlayerSourceData& source, const model::VideoRights& flags) {
  source.hasAccessToLive = flags.liveView;
  source.hasAccessToArchive = flags.archiveView;
  source.hasAccessToExportArchive = flags.archiveExport;
  source.hasAccessToSound = flags.sound;
  source.hasAccessToPtz = flags.ptzControl;
}

// A channel without source list (a zombie channel): its record as the cloud last described it, with
// the access its permissions grant within the user's rights.
PlayerSourceData zombieSource(const VideoWallChannel& channel, const EmployeeAccessRights& rights) {
  PlayerSourceData source;
  const auto& reference = channel.channel_space_reference().channel_reference();
  // The cast relies on the values of Kind being the numbers that sourceKind documents.
  source.sourceKind = static_cast<int>(model::VideoWallSource::Kind::kPrimary);
  source.videoEdgeId = QString::fromStdString(reference.video_edge_id());
  source.channelId = QString::fromStdString(reference.channel_id());
  source.channelName = QString::fromStdString(channel.name());
  source.isEdgeOnline = model::isVideoEdgeOnline(channel.video_edge_connection_state());
  // The channel's own states are not consulted here: it counts as online exactly when its edge
  // does.
  source.isChannelOnline = source.isEdgeOnline;
  source.isZombieChannel = true;
  setAccess(source, model::channelVideoFlags(channel.permissions(), videoRightsOf(rights)));
  source.hasAudio = channel.has_audio();
  // Set without a look at the states, where fromSubscription() derives it from them.
  source.hasArchive = true;
  source.hasSubStream = channel.has_sub_stream_flag();
  const model::DetectorMarks marks = model::detectorMarksOf(channel.detector_types());
  source.hasObjectDetection = marks.objectDetection;
  source.hasRingDetector = marks.ringDetector;
  return source;
}

}  // namespace

// Describes a channel as its subscription reports it. The source kind, the device type and whether
// the source is displayed belong to the alias that led to the channel, so they keep their defaults
// here and listSources() fills them in.
PlayerSourceData fromSubscription(const VideoWallChannel& channel, const EmployeeAccessRights& rights) {
  PlayerSourceData source;
  const auto& reference = channel.channel_space_reference().channel_reference();
  source.videoEdgeId = QString::fromStdString(reference.video_edge_id());
  source.channelId = QString::fromStdString(reference.channel_id());
  source.channelName = QString::fromStdString(channel.name());
  source.videoEdgeName = QString::fromStdString(channel.video_edge_name());
  source.isEdgeOnline = model::isVideoEdgeOnline(channel.video_edge_connection_state());
  source.isChannelOnline =
      model::isChannelOnline(channel.states(), channel.video_edge_connection_state(), channel.mono_channel());
  source.isMonoChannel = channel.mono_channel();
  setAccess(source, model::channelVideoFlags(channel.permissions(), videoRightsOf(rights)));
  source.hasAudio = channel.has_audio();
  source.hasSpeaker = channel.has_speaker();
  source.hasArchive = model::hasArchive(channel.states());
  source.hasSubStream = channel.has_sub_stream_flag();
  const model::DetectorMarks marks = model::detectorMarksOf(channel.detector_types());
  source.hasObjectDetection = marks.objectDetection;
  source.hasRingDetector = marks.ringDetector;
  const model::PtzAbilities ptz = model::ptzAbilitiesOf(channel.ptz());
  source.ptzFlags = static_cast<uint32_t>(ptz.flags);
  source.ptzMaxPresets = ptz.maxPresets;
  source.timezoneId = QString::fromStdString(channel.timezone_id());
  source.mainResolution = model::mainStreamSize(channel.main_resolution());
  source.audioBitrate = channel.audio_bitrate();
  source.mainBitrate = channel.main_bitrate();
  source.subBitrate = channel.sub_bitrate();
  // Without power management the interval stays absent, which readers can tell apart from an
  // interval of zero.
  if (channel.has_power_management()) {
    source.pauseInterval = model::millisecondsOf(channel.power_management().pause_interval());
  }
  return source;
}

PlayerSourcesRepositoryMultiSpace::PlayerSourcesRepositoryMultiSpace(MultiSpaceVideoWallService* service,
                                                                     QString spaceId, QString edgeId,
                                                                     QString channelId)
    : m_spaceId(std::move(spaceId)),
      m_edgeId(std::move(edgeId)),
      m_channelId(std::move(channelId)),
      m_service(service) {
  // A null service is accepted: there is then no subscription, the state stays loading and the
  // list stays empty.
  if (m_service) {
    m_primarySubscription =
        m_service->subscribe(m_spaceId, m_edgeId, m_channelId, MultiSpaceVideoWallService::kPrimary);
  }
  if (m_primarySubscription) {
    connect(m_primarySubscription.get(), &MultiSpaceVideoWallSubscription::updated, this,
            &PlayerSourcesRepositoryMultiSpace::onPrimarySourceUpdate);
    connect(m_primarySubscription.get(), &MultiSpaceVideoWallSubscription::stateChanged, this,
            &IPlayerSourcesRepository::stateChanged);
  }
  // The subscription may hold the channel already, so its recorders are subscribed to now and not
  // only at the next update.
  onPrimarySourceUpdate();
}

PlayerSourcesRepositoryMultiSpace::~PlayerSourcesRepositoryMultiSpace() = default;

// Nothing to bind: the space, edge and channel were fixed at construction.
void PlayerSourcesRepositoryMultiSpace::init(QString /*id*/) {}

bool PlayerSourcesRepositoryMultiSpace::isLoading() const { return getState() == PlayerStateClass::kLoading; }

PlayerStateClass::PlayerState PlayerSourcesRepositoryMultiSpace::getState() const {
  return m_primarySubscription ? m_primarySubscription->getState() : PlayerStateClass::kLoading;
}

// Can run any number of times, since it adds only the recorders not yet held. One that the channel
// stops naming keeps its subscription until that reports removal, but no longer shows in the list,
// which follows the aliases.
void PlayerSourcesRepositoryMultiSpace::onPrimarySourceUpdate() {
  if (!m_primarySubscription) {
    return;
  }
  // A copy, so the aliases being walked stay valid whatever subscribing does to the primary
  // subscription.
  const VideoWallChannel channel = m_primarySubscription->getChannel();
  for (const multispace::VideoWallVideoSource& alias : channel.video_wall_source_aliases().sources()) {
    if (!alias.has_nvr_source()) {
      continue;
    }
    const multispace::VideoWallNvrSource& nvr = alias.nvr_source();
    if (m_secondarySubscriptions.contains(nvr.channel_id())) {
      continue;
    }
    std::shared_ptr<MultiSpaceVideoWallSubscription> secondary =
        m_service->subscribe(m_spaceId, QString::fromStdString(nvr.video_edge_id()),
                             QString::fromStdString(nvr.channel_id()), MultiSpaceVideoWallService::kSecondary);
    // Nothing is stored for a failed subscription, so the next primary update tries again.
    if (!secondary) {
      continue;
    }
    connect(secondary.get(), &MultiSpaceVideoWallSubscription::updated, this, [this] {
      // While the primary channel is loading the list is empty anyway; its own update will
      // announce the recordings too.
      if (!isLoading()) {
        Q_EMIT updated();
      }
    });
    // A recording that left the video wall is dropped until the channel names it again.
    connect(secondary.get(), &MultiSpaceVideoWallSubscription::stateChanged, this,
            [this, channelId = nvr.channel_id()](PlayerStateClass::PlayerState state) {
              if (state != PlayerStateClass::kRemoved) {
                return;
              }
              // The id was captured by value because the channel copy it came from is gone by the
              // time the state changes.
              const auto entry = m_secondarySubscriptions.find(channelId);
              if (entry == m_secondarySubscriptions.end()) {
                return;
              }
              // Other holders may keep the object; a later subscription connects afresh.
              QObject::disconnect(entry->second.get(), nullptr, this, nullptr);
              m_secondarySubscriptions.erase(entry);
            });
    // Moved only now, as the connections above still need the pointer.
    m_secondarySubscriptions.emplace(nvr.channel_id(), std::move(secondary));
  }
  if (!isLoading()) {
    Q_EMIT updated();
  }
}

QList<PlayerSourceData> PlayerSourcesRepositoryMultiSpace::listSources(QString /*spaceId*/, QString /*videoEdgeId*/,
                                                                       QString /*channelId*/) {
  // Being loaded implies a primary subscription and therefore a service, so both can be used below
  // without a check.
  if (getState() != PlayerStateClass::kLoaded) {
    return {};
  }
  const VideoWallChannel channel = m_primarySubscription->getChannel();
  const EmployeeAccessRights rights = m_service->getEmployeeAccessRights();
  if (channel.video_wall_source_aliases().sources().empty()) {
    return {zombieSource(channel, rights)};
  }
  QList<PlayerSourceData> sources;
  // Entries keep the order of the aliases. With a primary alias and two NVR aliases, one of them
  // without a subscription, the result has two entries.
  for (const model::VideoWallSource& alias : model::videoWallSources(channel)) {
    PlayerSourceData source;
    switch (alias.kind) {
      case model::VideoWallSource::Kind::kPrimary:
      case model::VideoWallSource::Kind::kCloudArchive:
        // The cloud archive belongs to the same channel, so both kinds share its data and differ
        // only in what the alias adds below.
        source = fromSubscription(channel, rights);
        break;
      case model::VideoWallSource::Kind::kNvr: {
        const auto secondary = m_secondarySubscriptions.find(alias.channelId);
        if (secondary == m_secondarySubscriptions.end()) {
          // Goes on to the next alias, so a recording without a subscription is left out rather
          // than listed with empty fields.
          continue;
        }
        source = fromSubscription(secondary->second->getChannel(), rights);
        break;
      }
    }
    // Set after the switch because fromSubscription() returns a whole new entry that would
    // overwrite these fields.
    source.sourceKind = static_cast<int>(alias.kind);
    source.videoEdgeType = QString::fromStdString(alias.typeName);
    source.isDisplayed = alias.displayed;
    sources.append(std::move(source));
  }
  return sources;
}

}  // namespace desktop::videowall
