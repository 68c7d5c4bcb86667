#pragma once

#include "orvo/desktop/videowall/v1/types/slideshow.pb.h"
#include "orvo/desktop/videowall/v1/types/tab.pb.h"

#include <google/protobuf/repeated_ptr_field.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace desktop::videowall::model {

// Seconds each slide stays on screen, as stored or migrated: 0 means the default of 5, and so does a
// negative value, which the stored types admit but no user can choose; the rest is held to the 5 to
// 120 seconds a user can choose, so that no stored value overflows a timer's milliseconds.
inline constexpr int32_t kDefaultSlideIntervalSeconds = 5;
inline constexpr int32_t kMinSlideIntervalSeconds = 5;
inline constexpr int32_t kMaxSlideIntervalSeconds = 120;
int32_t slideIntervalSeconds(int64_t storedIntervalSeconds);

// The one-cell tab that shows a channel slide, or nothing when the slide lacks an id.
std::optional<orvo::desktop::videowall::v1::types::Tab> channelSlideTab(
    const orvo::desktop::videowall::v1::types::Slideshow::SlideshowLayout::Channel& channel);

// Whether a slide can be shown with the user's current tabs.
bool isSlideShowable(const orvo::desktop::videowall::v1::types::Slideshow::SlideshowLayout& slide,
                     const std::set<std::string>& tabIds);

// Removes the tab slides whose tab is gone, then every slideshow left without a slide that can be
// shown (a slideshow that never had slides stays). Returns whether anything was removed.
bool pruneSlideshows(google::protobuf::RepeatedPtrField<orvo::desktop::videowall::v1::types::Slideshow>& slideshows,
                     const std::set<std::string>& tabIds);

}  // namespace desktop::videowall::model
