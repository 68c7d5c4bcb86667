#include "merge_stored_settings.h"

#include "orvo/desktop/videowall/v1/settings/settings.pb.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/unknown_field_set.h>
#include <google/protobuf/util/message_differencer.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace desktop::videowall {

namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Map;
using google::protobuf::Message;
using google::protobuf::RepeatedPtrField;
using google::protobuf::util::MessageDifferencer;
using orvo::desktop::videowall::v1::settings::PersistedSettings;
using orvo::desktop::videowall::v1::settings::PersistedSlideshows;
using orvo::desktop::videowall::v1::settings::PersistedTabs;
using orvo::desktop::videowall::v1::settings::PersistedUI;
using orvo::desktop::videowall::v1::types::Slideshow;
using orvo::desktop::videowall::v1::types::Tab;

// Compared in their deterministic serializations: a comparison through reflection would walk the
// windows' maps, which crashes inside libprotobuf under ThreadSanitizer.
std::string canonical(const Message& message) {
  std::string bytes;
  {
    google::protobuf::io::StringOutputStream stream(&bytes);
    google::protobuf::io::CodedOutputStream coded(&stream);
    coded.SetSerializationDeterministic(true);
    message.SerializeToCodedStream(&coded);
  }
  return bytes;
}

bool same(const Message& one, const Message& other) { return canonical(one) == canonical(other); }

std::string unknownFields(const Message& message) {
  std::string bytes;
  message.GetReflection()->GetUnknownFields(message).SerializeToString(&bytes);
  return bytes;
}

// The fields of a message taken apart field by field that this version does not know (a newer version
// stored them) are one entry, taken as stored where this instance holds them as it last read or wrote
// them; from a row read in part, only where it holds none.
void mergeUnknownFields(const Message& before, const Message& stored, bool storedWhole, Message& live) {
  const std::string mine = unknownFields(live);
  if (mine != unknownFields(before) || (!storedWhole && !mine.empty())) {
    return;
  }
  google::protobuf::UnknownFieldSet& fields = *live.GetReflection()->MutableUnknownFields(&live);
  fields.Clear();
  fields.MergeFrom(stored.GetReflection()->GetUnknownFields(stored));
}

// Lists of entries keyed by user and company.
template <typename List, typename Entry>
auto findEntry(List& list, const Entry& like) {
  for (auto& entry : list) {
    if (entry.user_id() == like.user_id() && entry.company_id() == like.company_id()) {
      return &entry;
    }
  }
  return decltype(&*list.begin()){nullptr};
}

// The items of an entry: its layouts or its slideshows.
const RepeatedPtrField<Tab>& items(const PersistedTabs::UserTabs& entry) { return entry.tabs(); }
RepeatedPtrField<Tab>& items(PersistedTabs::UserTabs& entry) { return *entry.mutable_tabs(); }
const RepeatedPtrField<Slideshow>& items(const PersistedSlideshows::UserSlideshows& entry) {
  return entry.slideshows();
}
RepeatedPtrField<Slideshow>& items(PersistedSlideshows::UserSlideshows& entry) { return *entry.mutable_slideshows(); }

// What an item is known by: a layout or a slideshow by its id, a camera's player settings by its
// recorder and channel.
const std::string& idOf(const Tab& tab) { return tab.id(); }
const std::string& idOf(const Slideshow& slideshow) { return slideshow.id(); }
std::string idOf(const PersistedUI::PlayerSettings& player) {
  return player.video_edge_id() + '\n' + player.channel_id();
}

// An item is known by its id; one whose id repeats in its list, by how many came before it too.
using ItemKey = std::pair<std::string, int>;

template <typename Item>
using Keyed = std::vector<std::pair<ItemKey, const Item*>>;

template <typename Item>
Keyed<Item> keyed(const RepeatedPtrField<Item>& list) {
  std::map<std::string, int> seen;
  Keyed<Item> out;
  for (const Item& item : list) {
    std::string id = idOf(item);
    const int before = seen[id]++;
    out.emplace_back(ItemKey{std::move(id), before}, &item);
  }
  return out;
}

template <typename Item>
const Item* itemAt(const Keyed<Item>& list, const ItemKey& key) {
  const auto found = std::find_if(list.begin(), list.end(), [&key](const auto& item) { return item.first == key; });
  return found == list.end() ? nullptr : found->second;
}

// The keys of list that other holds too, in list's order.
template <typename Item>
std::vector<ItemKey> sharedOrder(const Keyed<Item>& list, const Keyed<Item>& other) {
  std::vector<ItemKey> keys;
  for (const auto& [key, item] : list) {
    if (itemAt(other, key) != nullptr) {
      keys.push_back(key);
    }
  }
  return keys;
}

// A three-way merge of an entry's items: each item this instance added, changed or removed since before
// has its form here; every other one has the stored form, present, changed or removed. They stand in
// the stored order unless this instance reordered the items it shares with before; an item only the
// other order holds goes after every item it follows there (else before the first it precedes, else last).
template <typename Item>
void mergeItems(const RepeatedPtrField<Item>& before, const RepeatedPtrField<Item>& stored,
                RepeatedPtrField<Item>& live) {
  const Keyed<Item> base = keyed(before);
  const Keyed<Item> theirs = keyed(stored);
  const Keyed<Item> mine = keyed(live);
  const auto merged = [&](const ItemKey& key) -> const Item* {
    const Item* old = itemAt(base, key);
    const Item* here = itemAt(mine, key);
    const bool changedHere = old == nullptr ? here != nullptr : here == nullptr || !same(*old, *here);
    return changedHere ? here : itemAt(theirs, key);
  };
  const bool reorderedHere = sharedOrder(base, mine) != sharedOrder(mine, base);
  const Keyed<Item>& leading = reorderedHere ? mine : theirs;
  const Keyed<Item>& following = reorderedHere ? theirs : mine;
  std::vector<ItemKey> order;
  for (const auto& [key, item] : leading) {
    if (merged(key) != nullptr) {
      order.push_back(key);
    }
  }
  // The last place of the items of following placed so far.
  std::optional<size_t> after;
  std::vector<ItemKey> waiting;
  for (const auto& [key, item] : following) {
    if (const auto placed = std::find(order.begin(), order.end(), key); placed != order.end()) {
      const auto inserted = order.insert(placed, waiting.begin(), waiting.end());
      const size_t index = static_cast<size_t>(inserted - order.begin()) + waiting.size();
      after = std::max(after.value_or(index), index);
      waiting.clear();
    } else if (merged(key) == nullptr) {
      continue;
    } else if (after) {
      order.insert(order.begin() + static_cast<std::ptrdiff_t>(++*after), key);
    } else {
      waiting.push_back(key);
    }
  }
  order.insert(order.end(), waiting.begin(), waiting.end());
  RepeatedPtrField<Item> result;
  for (const ItemKey& key : order) {
    *result.Add() = *merged(key);
  }
  live.Swap(&result);
}

// An entry without its items: its intervals, its pending hand-over.
template <typename Entry>
Entry rest(const Entry& entry) {
  Entry copy = entry;
  items(copy).Clear();
  return copy;
}

// An entry both instances changed: its items merged one by one, the rest of it as a whole, this
// instance's where it changed it.
template <typename Entry>
void mergeEntry(const Entry& before, const Entry& stored, Entry& live) {
  mergeItems(items(before), items(stored), items(live));
  if (same(rest(before), rest(live))) {
    Entry taken = rest(stored);
    items(taken).Swap(&items(live));
    live.Swap(&taken);
  }
}

// This instance's entry, made by a start that could not read the row, as if it had read the stored one:
// an item both hold (a layout of the desktop application handed over again) and the rest of the entry,
// made without the stored ones, yield to those; an item only this instance holds (the user made it) is
// new.
template <typename Entry>
Entry asIfRead(const Entry& mine, const Entry& stored) {
  Entry base = rest(mine);
  const auto theirs = keyed(items(stored));
  for (const auto& [key, item] : keyed(items(mine))) {
    if (itemAt(theirs, key) != nullptr) {
      *items(base).Add() = *item;
    }
  }
  return base;
}

template <typename Entry>
void mergeList(const RepeatedPtrField<Entry>& before, const RepeatedPtrField<Entry>& stored, bool knewRow,
               RepeatedPtrField<Entry>& live) {
  for (const Entry& theirs : stored) {
    // The user's entry is the first of its key; one after it (an older version's save could leave one)
    // stays as it was loaded.
    const Entry* old = findEntry(before, theirs);
    if (findEntry(stored, theirs) != &theirs || (old != nullptr && same(*old, theirs))) {
      continue;
    }
    Entry* mine = findEntry(live, theirs);
    if (mine == nullptr) {
      // Removed here, that removal stands; otherwise new from the other instance.
      if (old == nullptr) {
        *live.Add() = theirs;
      }
    } else if (old != nullptr) {
      mergeEntry(*old, theirs, *mine);
    } else if (knewRow) {
      // Both made the user's first entry of the company: each item of either is new.
      Entry none;
      none.set_user_id(theirs.user_id());
      none.set_company_id(theirs.company_id());
      mergeEntry(none, theirs, *mine);
    } else {
      mergeEntry(asIfRead(*mine, theirs), theirs, *mine);
    }
  }
}

template <typename Value>
void mergeMap(const Map<std::string, Value>& before, const Map<std::string, Value>& stored, bool storedWhole,
              Map<std::string, Value>& live) {
  for (const auto& [key, theirs] : stored) {
    const auto old = before.find(key);
    const Value* oldValue = old == before.end() ? nullptr : &old->second;
    if (oldValue != nullptr && same(*oldValue, theirs)) {
      continue;
    }
    const auto mine = live.find(key);
    if (mine == live.end()) {
      if (oldValue == nullptr) {
        live[key] = theirs;
      }
    } else if (oldValue != nullptr && same(*oldValue, mine->second)) {
      mine->second = theirs;
    }
  }
  if (!storedWhole) {
    return;
  }
  for (const auto& [key, old] : before) {
    const auto mine = live.find(key);
    if (!stored.contains(key) && mine != live.end() && same(mine->second, old)) {
      live.erase(mine);
    }
  }
}

using Walls = Map<std::string, PersistedUI::Windows>;

// Each wall of a user key is one entry: two instances on one machine may show walls of one user on
// different screens. A wall both added is this instance's: it is open now, even when it opened in a
// session that could not read the row.
void mergeWalls(const Walls& before, const Walls& stored, bool storedWhole, Walls& live) {
  std::set<std::string> keys;
  for (const auto& [key, walls] : stored) {
    keys.insert(key);
  }
  for (const auto& [key, walls] : before) {
    keys.insert(key);
  }
  const PersistedUI::Windows none;
  const auto at = [&none](const Walls& map, const std::string& key) -> const auto& {
    const auto found = map.find(key);
    return found == map.end() ? none : found->second;
  };
  for (const std::string& key : keys) {
    PersistedUI::Windows mine = at(live, key);
    mergeUnknownFields(at(before, key), at(stored, key), storedWhole, mine);
    mergeMap(at(before, key).windows_by_monitor_id(), at(stored, key).windows_by_monitor_id(), storedWhole,
             *mine.mutable_windows_by_monitor_id());
    if (!mine.windows_by_monitor_id().empty() || !mine.GetReflection()->GetUnknownFields(mine).empty()) {
      live[key] = std::move(mine);
    } else if (live.contains(key)) {
      live.erase(key);
    }
  }
}

// Each field of the interface settings but the windows is one entry; from a whole row, each camera's
// player settings are one.
void mergeInterfaceFields(const PersistedUI& before, const PersistedUI& stored, bool storedWhole, PersistedUI& live) {
  const auto* descriptor = PersistedUI::descriptor();
  const auto* reflection = PersistedUI::GetReflection();
  for (int index = 0; index < descriptor->field_count(); ++index) {
    const FieldDescriptor* field = descriptor->field(index);
    if (field->number() == PersistedUI::kMultiSpaceWindowsFieldNumber) {
      continue;
    }
    if (storedWhole && field->number() == PersistedUI::kPlayerSettingsFieldNumber) {
      mergeItems(before.player_settings(), stored.player_settings(), *live.mutable_player_settings());
      continue;
    }
    // From a row read in part only what it holds, and a list (which may lack its last elements) only
    // where this instance knew none.
    const bool held =
        field->is_repeated() ? reflection->FieldSize(stored, field) > 0 : reflection->HasField(stored, field);
    const bool knownList = field->is_repeated() && reflection->FieldSize(before, field) > 0;
    if (!storedWhole && (!held || knownList)) {
      continue;
    }
    const std::vector<const FieldDescriptor*> fields{field};
    if (MessageDifferencer().CompareWithFields(before, stored, fields, fields) ||
        !MessageDifferencer().CompareWithFields(before, live, fields, fields)) {
      continue;
    }
    PersistedUI theirs = stored;
    reflection->SwapFields(&theirs, &live, fields);
  }
}

}  // namespace

bool mergeStoredSettings(const PersistedSettings& before, const PersistedSettings& stored, bool storedWhole,
                         bool knewRow, PersistedSettings& live) {
  const std::string was = canonical(live);
  mergeUnknownFields(before, stored, storedWhole, live);
  if (stored.has_tabs()) {
    mergeUnknownFields(before.tabs(), stored.tabs(), storedWhole, *live.mutable_tabs());
    mergeList(before.tabs().user_tabs(), stored.tabs().user_tabs(), knewRow,
              *live.mutable_tabs()->mutable_user_tabs());
  }
  if (stored.has_slideshows()) {
    mergeUnknownFields(before.slideshows(), stored.slideshows(), storedWhole, *live.mutable_slideshows());
    mergeList(before.slideshows().user_slideshows(), stored.slideshows().user_slideshows(), knewRow,
              *live.mutable_slideshows()->mutable_user_slideshows());
  }
  if (stored.has_ui() || before.has_ui()) {
    mergeWalls(before.ui().multi_space_windows(), stored.ui().multi_space_windows(), storedWhole,
               *live.mutable_ui()->mutable_multi_space_windows());
    mergeInterfaceFields(before.ui(), stored.ui(), storedWhole, *live.mutable_ui());
    mergeUnknownFields(before.ui(), stored.ui(), storedWhole, *live.mutable_ui());
  }
  return canonical(live) != was;
}

}  // namespace desktop::videowall
