#include "videowall/model/slideshow_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace desktop::videowall::model {
namespace {

using orvo::desktop::videowall::v1::types::Slideshow;
using SlideshowLayout = Slideshow::SlideshowLayout;

SlideshowLayout channelSlide(const std::string& edge, const std::string& channel, const std::string& space) {
  SlideshowLayout slide;
  auto* c = slide.mutable_channel();
  c->set_video_edge_id(edge);
  c->set_channel_id(channel);
  c->set_space_id(space);
  c->set_channel_name("Gate");
  c->set_space_name("Home");
  return slide;
}

SlideshowLayout tabSlide(const std::string& tabId) {
  SlideshowLayout slide;
  slide.set_tab_id(tabId);
  return slide;
}

Slideshow slideshowOf(const std::string& name, const std::vector<SlideshowLayout>& slides) {
  Slideshow slideshow;
  slideshow.set_id("{" + name + "}");
  slideshow.set_name(name);
  for (const auto& slide : slides) {
    *slideshow.add_layouts() = slide;
  }
  return slideshow;
}

// A user chooses 5 to 120 seconds; whatever else is stored or migrated is read as the nearest of them.
TEST(SlideshowRules, Interval) {
  const std::vector<std::pair<int64_t, int32_t>> rows{
      {0, 5},        {1, 5},         {4, 5},         {5, 5},          {30, 30},  {120, 120}, {121, 120},
      {3600, 120},   {2147484, 120}, {4294968, 120}, {2147483647, 120}, {4294967296, 120},
      {-1, 5},       {-30, 5},       {-4294968, 5}};
  for (const auto& [stored, shown] : rows) {
    EXPECT_EQ(slideIntervalSeconds(stored), shown) << stored;
  }
}

TEST(SlideshowRules, ChannelSlideTab) {
  const auto tab = channelSlideTab(channelSlide("edge", "ch1", "space").channel());
  ASSERT_TRUE(tab.has_value());
  EXPECT_EQ(tab->id(), "edgech1space");
  EXPECT_EQ(tab->name(), "Gate");
  EXPECT_EQ(tab->template_name(), "template_1");
  EXPECT_EQ(tab->rows(), 1);
  EXPECT_EQ(tab->columns(), 1);
  ASSERT_EQ(tab->cells_size(), 1);
  EXPECT_EQ(tab->cells(0).row_span(), 1);
  EXPECT_EQ(tab->cells(0).column_span(), 1);
  EXPECT_EQ(tab->cells(0).space_id(), "space");
  EXPECT_EQ(tab->cells(0).video_edge_id(), "edge");
  EXPECT_EQ(tab->cells(0).channel_guid(), "ch1");
  EXPECT_TRUE(tab->cells(0).id().empty());

  struct Row {
    const char* name;
    SlideshowLayout slide;
  };
  const std::vector<Row> notShown{
      {"no space", channelSlide("edge", "ch1", "")},
      {"no channel", channelSlide("edge", "", "space")},
      {"no video edge", channelSlide("", "ch1", "space")},
  };
  for (const Row& row : notShown) {
    SCOPED_TRACE(row.name);
    EXPECT_FALSE(channelSlideTab(row.slide.channel()).has_value());
    EXPECT_FALSE(isSlideShowable(row.slide, {}));
  }
}

TEST(SlideshowRules, Pruning) {
  const std::set<std::string> tabs{"tabA", "tabB"};
  struct Row {
    const char* name;
    std::vector<Slideshow> stored;
    std::vector<Slideshow> kept;
    bool changed;
  };
  const auto unshowable = channelSlide("edge", "ch", "");
  const std::vector<Row> rows{
      {"all slides showable", {slideshowOf("s", {tabSlide("tabA"), channelSlide("e", "c", "s")})},
       {slideshowOf("s", {tabSlide("tabA"), channelSlide("e", "c", "s")})}, false},
      {"deleted tab's slide is removed", {slideshowOf("s", {tabSlide("tabA"), tabSlide("gone"), tabSlide("tabB")})},
       {slideshowOf("s", {tabSlide("tabA"), tabSlide("tabB")})}, true},
      {"only slide named a deleted tab", {slideshowOf("s", {tabSlide("gone")}), slideshowOf("t", {tabSlide("tabB")})},
       {slideshowOf("t", {tabSlide("tabB")})}, true},
      {"unshowable channel slide stays beside a showable one", {slideshowOf("s", {unshowable, tabSlide("tabB")})},
       {slideshowOf("s", {unshowable, tabSlide("tabB")})}, false},
      {"unshowable channel slide left alone goes",
       {slideshowOf("s", {unshowable, tabSlide("gone")}), slideshowOf("u", {unshowable})}, {}, true},
      {"slide without layout is not showable", {slideshowOf("s", {SlideshowLayout()})}, {}, true},
      {"a slideshow without slides stays", {slideshowOf("new", {})}, {slideshowOf("new", {})}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    google::protobuf::RepeatedPtrField<Slideshow> slideshows(row.stored.begin(), row.stored.end());
    EXPECT_EQ(pruneSlideshows(slideshows, tabs), row.changed);
    ASSERT_EQ(slideshows.size(), static_cast<int>(row.kept.size()));
    for (int i = 0; i < slideshows.size(); ++i) {
      EXPECT_EQ(slideshows[i].SerializeAsString(), row.kept[static_cast<size_t>(i)].SerializeAsString());
    }
  }
}

}  // namespace
}  // namespace desktop::videowall::model
