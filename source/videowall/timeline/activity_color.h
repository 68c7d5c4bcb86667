#pragma once

#include <QColor>

namespace Timeline {

// The opaque colour in which the timeline draws activities of a kind (Timeline::Kind); white for any
// other value. Everything that shows an activity's colour takes it from here.
QColor activityColor(int kind);

}  // namespace Timeline
