#pragma once

#include <QObject>

namespace desktop::videowall {

// The view the camera bar shows.
class CambarStateClass {
  Q_GADGET

public:
  enum class CambarState {
    Spaces = 0,
    Channels = 1,
    Search = 2,
  };
  Q_ENUM(CambarState)
};

}  // namespace desktop::videowall
