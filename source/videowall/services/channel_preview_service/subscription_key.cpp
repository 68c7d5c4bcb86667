/*
 * Hashes and prints a key from its three ids.
 */
#include "videowall/services/channel_preview_service/subscription_key.h"

namespace desktop::videowall {

// Covers the same fields as operator==, so equal keys hash alike, as QHash requires.
size_t qHash(const SubscriptionKey& key, size_t seed) noexcept {
  return qHashMulti(seed, key.spaceId, key.videoEdgeId, key.channelId);
}

QDebug operator<<(QDebug debug, const SubscriptionKey& key) {
  const QDebugStateSaver saver(debug);
  debug.nospace().noquote() << "SubscriptionKey(" << key.spaceId << ',' << key.videoEdgeId << ',' << key.channelId
                            << ')';
  return debug;
}

}  // namespace desktop::videowall
