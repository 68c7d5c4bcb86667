/*
 * Reads a channel's sources out of the camera-bar subscription of one space. init() swaps the
 * subscription and takes over its edges, later updates copy them again and are passed on as
 * updated(), and listSources() searches that copy, not the service. init() has to come first, as
 * the update slot uses the subscription without a check.
 */
#include "videowall/repositories/player_data_repository/player_sources_repository_light.h"

#include "videowall/checks/checks.h"
#include "videowall/services/stream_cambar_service/stream_cambar_service.h"

#include <algorithm>

namespace desktop::videowall {

namespace {

// The numbers of the cloud's source alternatives, as PlayerSourceData carries them.
constexpr int kPrimarySource = 1;
constexpr int kNvrSource = 2;

}  // namespace

PlayerSourcesRepositoryLight::PlayerSourcesRepositoryLight(StreamCambarService* cambarService)
    : m_cambarService(cambarService) {}

void PlayerSourcesRepositoryLight::init(QString spaceId) {
  // The previous space's subscription, perhaps shared with other readers, speaks to us no more.
  if (m_subscription) {
    disconnect(m_subscription.get(), nullptr, this, nullptr);
  }
  m_subscription = m_cambarService->subscribe(spaceId);
  connect(m_subscription.get(), &CamBarSubscription::updated, this,
          &PlayerSourcesRepositoryLight::onCambarSubscriptionUpdate);
  // A subscription shared with others may be loaded already, so what it holds now is taken without
  // waiting for a signal.
  onCambarSubscriptionUpdate();
}

// Before init nothing has been asked for, so nothing is loaded yet.
bool PlayerSourcesRepositoryLight::isLoading() const { return !m_subscription || m_subscription->isLoading(); }

PlayerStateClass::PlayerState PlayerSourcesRepositoryLight::getState() const {
  return isLoading() ? PlayerStateClass::kLoading : PlayerStateClass::kLoaded;
}

void PlayerSourcesRepositoryLight::onCambarSubscriptionUpdate() {
  _videoEdges = m_subscription->getCambar().videoEdges;
  // Sent during loading too, so a reader who needs the complete list looks at isLoading() as well.
  Q_EMIT updated();
}

QList<PlayerSourceData> PlayerSourcesRepositoryLight::listSources(QString /*spaceId*/, QString videoEdgeId,
                                                                  QString channelId) {
  const auto byId = [](const QString& id) { return [&id](const auto& entry) { return entry.id == id; }; };
  const auto edgeIt = std::find_if(_videoEdges.begin(), _videoEdges.end(), byId(videoEdgeId));
  // An unknown edge or channel gives an empty list, as does a call before any edges have arrived.
  if (edgeIt == _videoEdges.end()) {
    return {};
  }
  const auto channelIt = std::find_if(edgeIt->channels.begin(), edgeIt->channels.end(), byId(channelId));
  if (channelIt == edgeIt->channels.end()) {
    return {};
  }
  QList<PlayerSourceData> sources;
  for (const Cambar::Source& source : channelIt->sources) {
    PlayerSourceData entry;
    // Whatever is not an NVR counts as primary.
    entry.sourceKind = source.kind == Cambar::Nvr ? kNvrSource : kPrimarySource;
    entry.videoEdgeId = source.videoEdgeId;
    entry.channelId = source.channelId;
    entry.channelName = channelIt->name;
    entry.videoEdgeType = source.type;
    entry.isChannelOnline = channelIt->isOnline;
    entry.isMonoChannel = edgeIt->monoChannel;
    entry.hasAccessToLive = channelIt->hasLiveAccess;
    entry.pauseInterval = edgeIt->pauseInterval;
    entry.isDisplayed = true;
    // Name and connection state describe the device that supplies the source, the other details
    // the camera: for a camera on edge A recorded by NVR B, the NVR entry has B's name and edge
    // state but A's mono flag and pause interval.
    const Cambar::VideoEdge* sourceEdge = &*edgeIt;
    if (source.kind == Cambar::Nvr) {
      const auto nvrEdgeIt = std::find_if(_videoEdges.begin(), _videoEdges.end(), byId(source.videoEdgeId));
      if (!(nvrEdgeIt != _videoEdges.end())) {
        // The recorder is not among the space's edges: listed all the same, nameless and offline.
        checks::reportFailure("!(nvrEdgeIt != _videoEdges.end())", "Source edge not found", __FILE__, __LINE__);
      }
      sourceEdge = nvrEdgeIt != _videoEdges.end() ? &*nvrEdgeIt : nullptr;
    }
    if (sourceEdge != nullptr) {
      entry.videoEdgeName = sourceEdge->name;
      entry.isEdgeOnline = sourceEdge->connectionState == Cambar::Online;
    }
    sources.push_back(entry);
  }
  return sources;
}

}  // namespace desktop::videowall
