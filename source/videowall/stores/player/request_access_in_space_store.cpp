/*
 * Starts the store as loading, since no cameras are listed at construction.
 */
#include "videowall/stores/player/request_access_in_space_store.h"

namespace desktop::videowall {

RequestAccessInSpaceStore::RequestAccessInSpaceStore(AbstractStore* parent) : AbstractStore(parent) {
  setIsLoading(true);
}

}  // namespace desktop::videowall
