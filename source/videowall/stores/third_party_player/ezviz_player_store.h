#pragma once

#include "third_party_player_store.h"

#include <QtGlobal>

namespace desktop::videowall {

// The player of a camera of the other maker's cloud: its component draws natively into a render
// target that QML provides.
class EzvizPlayerStore : public ThirdPartyPlayerStore {
  Q_OBJECT

public:
  using ThirdPartyPlayerStore::ThirdPartyPlayerStore;

  // handle: the native window to draw into; 0 when the surface went away.
  Q_INVOKABLE virtual void setRenderTarget(quintptr handle) = 0;
};

}  // namespace desktop::videowall
