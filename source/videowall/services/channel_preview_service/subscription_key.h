#pragma once

#include <QDebug>
#include <QHashFunctions>
#include <QString>

namespace desktop::videowall {

// One channel of one space.
struct SubscriptionKey {
  QString spaceId;
  QString videoEdgeId;
  QString channelId;

  bool operator==(const SubscriptionKey&) const = default;
};

size_t qHash(const SubscriptionKey& key, size_t seed = 0) noexcept;

// SubscriptionKey(space,edge,channel), without quotes or spaces.
QDebug operator<<(QDebug debug, const SubscriptionKey& key);

}  // namespace desktop::videowall
