/*
 * Hands out the grid cells of one space's channels. A request replaces the one before, subscribes
 * to the space's camera bar and turns each of its updates into a list of cells. The space id, the
 * subscription and the connection belong together: they are set and dropped as one.
 */
#include "space_channels_prefetcher_impl.h"

namespace desktop::videowall {

SpaceChannelsPrefetcherImpl::SpaceChannelsPrefetcherImpl(StreamCambarService* service, QObject* parent)
    : SpaceChannelsPrefetcher(parent), _service(service) {}

SpaceChannelsPrefetcherImpl::~SpaceChannelsPrefetcherImpl() {
  clear();
}

void SpaceChannelsPrefetcherImpl::requestChannels(const QString& spaceId) {
  // Drops the earlier subscription first, so that no update of the old space can arrive under the
  // new id.
  clear();
  _spaceId = spaceId;
  _subscription = _service->subscribe(spaceId);
  _updated = connect(_subscription.get(), &CamBarSubscription::updated, this,
                     [this] { Q_EMIT channelsPrefetched(getChannels()); });
  // A subscription that is already loaded has its data now, and the next update may be long in
  // coming.
  if (!_subscription->isLoading()) {
    Q_EMIT channelsPrefetched(getChannels());
  }
}

void SpaceChannelsPrefetcherImpl::clear() {
  disconnect(_updated);
  _subscription.reset();
  _spaceId.clear();
}

// Needs a live subscription, which both callers in requestChannels have. A channel gives at most
// one cell, from its first primary source on the edge that lists it: under edge A, primary sources
// on B and then A give one cell, for A. A channel without such a source gives none.
QList<VideoWallCell> SpaceChannelsPrefetcherImpl::getChannels() const {
  QList<VideoWallCell> cells;
  const Cambar cambar = _subscription->getCambar();
  for (const Cambar::VideoEdge& edge : cambar.videoEdges) {
    for (const Cambar::Channel& channel : edge.channels) {
      if (channel.zombie) {
        continue;
      }
      for (const Cambar::Source& source : channel.sources) {
        if (source.kind == Cambar::Primary && source.videoEdgeId == edge.id) {
          cells.append({source.videoEdgeId, source.channelId, _spaceId});
          break;
        }
      }
    }
  }
  return cells;
}

}  // namespace desktop::videowall
