#pragma once

#include "orvo/desktop/videowall/v1/types/tab.pb.h"

#include <QString>

namespace desktop::videowall {

// One slide: a saved tab ("layout") or a one-cell tab of a single channel ("channel").
struct SlideshowTab {
  QString type;
  orvo::desktop::videowall::v1::types::Tab tab;
  // The channel's space, for "channel" slides.
  QString spaceName;
};

}  // namespace desktop::videowall
