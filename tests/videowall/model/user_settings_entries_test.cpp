/*
 * Checks finding and adding a user's entry in the saved tabs and the saved slideshows, where the
 * key is a user id together with a company id. One list of keys fills both messages in the same
 * order, so a single expected index serves both lookups. The later tests use the pointers and
 * references handed out to show that they lead into the message itself.
 */
#include "videowall/model/user_settings_entries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace desktop::videowall::model {
namespace {

using orvo::desktop::videowall::v1::settings::PersistedSlideshows;
using orvo::desktop::videowall::v1::settings::PersistedTabs;

// Entries as (user id, company id); each entry's first tab and slideshow are named by its index so
// that the test can tell which entry was found.
const std::vector<std::pair<std::string, std::string>> kEntries{
    {"u1", ""}, {"u1", "c9"}, {"", ""}, {"u2", "c9"}, {"u1", "c9"}, {"U1", ""}, {"u3", std::string("c\0", 2)},
};

// Entry i comes from kEntries[i], so its position in user_tabs is its position in kEntries.
// savedSlideshows keeps to the same rule.
PersistedTabs savedTabs() {
  PersistedTabs tabs;
  for (size_t i = 0; i < kEntries.size(); ++i) {
    auto* entry = tabs.add_user_tabs();
    entry->set_user_id(kEntries[i].first);
    entry->set_company_id(kEntries[i].second);
    entry->add_tabs()->set_id(std::to_string(i));
  }
  return tabs;
}

PersistedSlideshows savedSlideshows() {
  PersistedSlideshows slideshows;
  for (size_t i = 0; i < kEntries.size(); ++i) {
    auto* entry = slideshows.add_user_slideshows();
    entry->set_user_id(kEntries[i].first);
    entry->set_company_id(kEntries[i].second);
    entry->add_slideshows()->set_id(std::to_string(i));
  }
  return slideshows;
}

// Entries 1 and 4 have equal keys, and the lookup has to stop at 1. The company id of entry 6 is
// built with an explicit length of 2 to keep its zero byte. A comparison that ended at that byte
// would wrongly match it for the key {"u3", "c"}.
TEST(UserSettingsEntries, FirstEntryOfTheKey) {
  struct Row {
    const char* name;
    UserKey key;
    int expectedIndex;  // -1: none
  };
  const std::vector<Row> rows{
      {"user outside a company", {"u1", ""}, 0},
      {"same user in a company: the first of two equal entries", {"u1", "c9"}, 1},
      {"no context: empty user and company", {"", ""}, 2},
      {"other user, same company", {"u2", "c9"}, 3},
      {"ids compare by case", {"U1", ""}, 5},
      {"ids compare byte for byte", {"u3", std::string("c\0", 2)}, 6},
      {"a company id alone is no match", {"u3", "c"}, -1},
      {"unknown user", {"u4", ""}, -1},
      {"user id and company id are not swapped", {"c9", "u1"}, -1},
  };
  const PersistedTabs tabs = savedTabs();
  const PersistedSlideshows slideshows = savedSlideshows();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string expectedId = row.expectedIndex < 0 ? "" : std::to_string(row.expectedIndex);
    const auto* userTabs = findUserTabs(tabs, row.key);
    const auto* userSlideshows = findUserSlideshows(slideshows, row.key);
    ASSERT_EQ(userTabs != nullptr, row.expectedIndex >= 0);
    ASSERT_EQ(userSlideshows != nullptr, row.expectedIndex >= 0);
    // Rows with -1 stop here, as -1 is no valid index for user_tabs or user_slideshows.
    if (row.expectedIndex >= 0) {
      // Comparing addresses tells entry 1 from its equal at 4 and rules out a copy.
      EXPECT_EQ(userTabs, &tabs.user_tabs(row.expectedIndex));
      EXPECT_EQ(userSlideshows, &slideshows.user_slideshows(row.expectedIndex));
    }
  }
}

TEST(UserSettingsEntries, ChangesReachTheStoredEntry) {
  PersistedTabs tabs = savedTabs();
  PersistedSlideshows slideshows = savedSlideshows();
  // The results are used without a null check because kEntries holds this key at index 3. The
  // saved entry already has one tab, so the new one lands at index 1.
  findUserTabs(tabs, {"u2", "c9"})->add_tabs()->set_id("new");
  findUserSlideshows(slideshows, {"u2", "c9"})->set_interval_seconds(12);
  EXPECT_EQ(tabs.user_tabs(3).tabs_size(), 2);
  EXPECT_EQ(tabs.user_tabs(3).tabs(1).id(), "new");
  EXPECT_EQ(slideshows.user_slideshows(3).interval_seconds(), 12);
}

TEST(UserSettingsEntries, NewEntryForAFirstSeenUser) {
  PersistedTabs tabs;
  PersistedSlideshows slideshows;
  // A lookup in an empty list returns null and adds nothing. Creating an entry is left to the add
  // functions, which fill in both ids and leave the contents empty.
  EXPECT_EQ(findUserTabs(tabs, {"u1", "c9"}), nullptr);
  EXPECT_EQ(findUserSlideshows(slideshows, {"u1", "c9"}), nullptr);

  // These references point into tabs and slideshows, so they are valid only as long as those
  // messages live.
  auto& userTabs = addUserTabs(tabs, {"u1", "c9"});
  auto& userSlideshows = addUserSlideshows(slideshows, {"u1", "c9"});
  EXPECT_EQ(userTabs.user_id(), "u1");
  EXPECT_EQ(userTabs.company_id(), "c9");
  EXPECT_EQ(userTabs.tabs_size(), 0);
  EXPECT_EQ(userSlideshows.user_id(), "u1");
  EXPECT_EQ(userSlideshows.company_id(), "c9");
  EXPECT_EQ(userSlideshows.slideshows_size(), 0);
  EXPECT_EQ(findUserTabs(tabs, {"u1", "c9"}), &userTabs);
  EXPECT_EQ(findUserSlideshows(slideshows, {"u1", "c9"}), &userSlideshows);

  // A second user's entry goes after the first; the first stays found.
  addUserTabs(tabs, {"u1", ""});
  // Fatal because the next check reads the entry at index 1.
  ASSERT_EQ(tabs.user_tabs_size(), 2);
  EXPECT_EQ(findUserTabs(tabs, {"u1", ""}), &tabs.user_tabs(1));
  EXPECT_EQ(findUserTabs(tabs, {"u1", "c9"}), &tabs.user_tabs(0));
}

}  // namespace
}  // namespace desktop::videowall::model
