/*
 * Holds the rules for how long slides stay and which of them can be shown. channelSlideTab turns a
 * channel slide into a tab, isSlideShowable uses its success as the test for channel slides, and
 * pruneSlideshows applies isSlideShowable to decide which slideshows remain. The set of tab ids
 * passed to pruning must be complete, because slides of a tab missing from it are deleted.
 */
#include "videowall/model/slideshow_rules.h"

#include <algorithm>

namespace desktop::videowall::model {

using orvo::desktop::videowall::v1::types::Slideshow;
using orvo::desktop::videowall::v1::types::Tab;
using SlideshowLayout = Slideshow::SlideshowLayout;

int32_t slideIntervalSeconds(int64_t storedIntervalSeconds) {
  // These values take the default, not the minimum; both are 5, so the difference shows only when
  // one of the constants changes.
  if (storedIntervalSeconds <= 0) {
    return kDefaultSlideIntervalSeconds;
  }
  // Clamping happens in 64 bits, before the narrowing: 4294967301 gives 120, whereas narrowing
  // first would have turned it into 5.
  return static_cast<int32_t>(
      std::clamp<int64_t>(storedIntervalSeconds, kMinSlideIntervalSeconds, kMaxSlideIntervalSeconds));
}

std::optional<Tab> channelSlideTab(const SlideshowLayout::Channel& channel) {
  if (channel.video_edge_id().empty() || channel.channel_id().empty() || channel.space_id().empty()) {
    return std::nullopt;
  }
  Tab tab;
  // The id is built from the channel's own ids, so the same slide gives the same tab id each time.
  tab.set_id(channel.video_edge_id() + channel.channel_id() + channel.space_id());
  tab.set_name(channel.channel_name());
  tab.set_template_name("template_1");
  tab.set_rows(1);
  tab.set_columns(1);
  auto* cell = tab.add_cells();
  cell->set_row_span(1);
  cell->set_column_span(1);
  cell->set_space_id(channel.space_id());
  cell->set_video_edge_id(channel.video_edge_id());
  cell->set_channel_guid(channel.channel_id());
  return tab;
}

bool isSlideShowable(const SlideshowLayout& slide, const std::set<std::string>& tabIds) {
  switch (slide.layout_case()) {
    case SlideshowLayout::kTabId: return tabIds.contains(slide.tab_id());
    case SlideshowLayout::kChannel: return channelSlideTab(slide.channel()).has_value();
    case SlideshowLayout::LAYOUT_NOT_SET: break;
  }
  return false;
}

bool pruneSlideshows(google::protobuf::RepeatedPtrField<Slideshow>& slideshows, const std::set<std::string>& tabIds) {
  bool changed = false;
  // Walking backwards keeps the indexes still to be visited valid, since deleting a slideshow
  // shifts only those after it.
  for (int index = slideshows.size() - 1; index >= 0; --index) {
    auto* layouts = slideshows.Mutable(index)->mutable_layouts();
    // Only tab slides are removed here. A channel slide that lacks an id stays in the list and
    // merely does not count as showable.
    const auto gone = std::remove_if(layouts->begin(), layouts->end(), [&](const SlideshowLayout& slide) {
      return slide.has_tab_id() && !tabIds.contains(slide.tab_id());
    });
    // This must be read before the erase, which invalidates the iterator.
    const bool slidesRemoved = gone != layouts->end();
    layouts->erase(gone, layouts->end());
    // A slideshow the user has not filled yet stays; one left with nothing to show goes.
    const bool nothingToShow =
        (slidesRemoved || !layouts->empty()) &&
        std::none_of(layouts->begin(), layouts->end(),
                     [&](const SlideshowLayout& slide) { return isSlideShowable(slide, tabIds); });
    // none_of is true for an empty list, so a slideshow whose only tab slide was just removed is
    // deleted. One that was empty from the start has slidesRemoved false and is kept.
    if (nothingToShow) {
      slideshows.DeleteSubrange(index, 1);
    }
    changed |= slidesRemoved || nothingToShow;
  }
  return changed;
}

}  // namespace desktop::videowall::model
