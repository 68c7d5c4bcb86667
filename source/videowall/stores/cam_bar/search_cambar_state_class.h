#pragma once

#include <QObject>

namespace desktop::videowall {

// What the camera bar's search looks through; channels are not searched yet.
class SearchCambarStateClass {
  Q_GADGET

public:
  enum class SearchCambarState {
    Spaces = 0,
    Channels = 1,
  };
  Q_ENUM(SearchCambarState)
};

}  // namespace desktop::videowall
