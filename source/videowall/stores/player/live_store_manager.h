#pragma once

#include "videowall/stores/framework/abstract_store.h"

namespace desktop::videowall {

// The parent store of the live stores that one live-stream subscription of the desktop application
// plays: it gives them their store context and goes with the subscription.
class LiveStoreManager : public AbstractStore {
  Q_OBJECT

public:
  using AbstractStore::AbstractStore;
};

}  // namespace desktop::videowall
