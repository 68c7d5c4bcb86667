/*
 * Looks up and appends the per-user entries in the saved tabs and slideshows messages. The public
 * functions are thin wrappers that pick the repeated field; findEntry does the search and keyed
 * stamps the ids on a new entry. Callers look for an entry first and add one only when the result
 * is null, since adding does not check for an existing key.
 */
#include "videowall/model/user_settings_entries.h"

#include <algorithm>

namespace desktop::videowall::model {

using orvo::desktop::videowall::v1::settings::PersistedSlideshows;
using orvo::desktop::videowall::v1::settings::PersistedTabs;

namespace {

// The return type follows the constness of the list: a const list gives a pointer to const, a
// mutable one a pointer through which the stored entry can be changed. The pointer refers into the
// message, so it must not outlive the entry.
template <typename Entries>
auto findEntry(Entries& entries, const UserKey& key) -> decltype(&*entries.begin()) {
  const auto found = std::find_if(entries.begin(), entries.end(), [&](const auto& entry) {
    return entry.user_id() == key.userId && entry.company_id() == key.companyId;
  });
  return found == entries.end() ? nullptr : &*found;
}

// Both ids are set together because findEntry needs both to match; it returns the same reference
// so that the add functions can pass it on.
template <typename Entry>
Entry& keyed(Entry& entry, const UserKey& key) {
  entry.set_user_id(key.userId);
  entry.set_company_id(key.companyId);
  return entry;
}

}  // namespace

PersistedTabs::UserTabs* findUserTabs(PersistedTabs& tabs, const UserKey& key) {
  return findEntry(*tabs.mutable_user_tabs(), key);
}

const PersistedTabs::UserTabs* findUserTabs(const PersistedTabs& tabs, const UserKey& key) {
  return findEntry(tabs.user_tabs(), key);
}

PersistedSlideshows::UserSlideshows* findUserSlideshows(PersistedSlideshows& slideshows, const UserKey& key) {
  return findEntry(*slideshows.mutable_user_slideshows(), key);
}

const PersistedSlideshows::UserSlideshows* findUserSlideshows(const PersistedSlideshows& slideshows,
                                                              const UserKey& key) {
  return findEntry(slideshows.user_slideshows(), key);
}

// A second entry for the same key would stay hidden, as lookups stop at the first match.
PersistedTabs::UserTabs& addUserTabs(PersistedTabs& tabs, const UserKey& key) {
  return keyed(*tabs.add_user_tabs(), key);
}

PersistedSlideshows::UserSlideshows& addUserSlideshows(PersistedSlideshows& slideshows, const UserKey& key) {
  return keyed(*slideshows.add_user_slideshows(), key);
}

}  // namespace desktop::videowall::model
