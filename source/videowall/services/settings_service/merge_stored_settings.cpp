#include "merge_stored_settings.h"

#include "orvo/desktop/videowall/v1/settings/settings.pb.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/util/message_differencer.h>

#include <set>
#include <string>
#include <vector>

namespace desktop::videowall {

namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Map;
using google::protobuf::Message;
using google::protobuf::RepeatedPtrField;
using google::protobuf::util::MessageDifferencer;
using orvo::desktop::videowall::v1::settings::PersistedSettings;
using orvo::desktop::videowall::v1::settings::PersistedUI;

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

// Whether this instance still holds the form it last read or wrote (none: it did not have the entry).
// An entry both added is taken as stored: this instance's came from a start that did not know the row.
template <typename Entry>
bool unchangedHere(const Entry* before, const Entry& live) {
  return before == nullptr || same(*before, live);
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

template <typename Entry>
void mergeList(const RepeatedPtrField<Entry>& before, const RepeatedPtrField<Entry>& stored,
               RepeatedPtrField<Entry>& live) {
  for (const Entry& theirs : stored) {
    const Entry* old = findEntry(before, theirs);
    if (old != nullptr && same(*old, theirs)) {
      continue;
    }
    Entry* mine = findEntry(live, theirs);
    if (mine == nullptr) {
      // Removed here, that removal stands; otherwise new from the other instance.
      if (old == nullptr) {
        *live.Add() = theirs;
      }
    } else if (unchangedHere(old, *mine)) {
      mine->CopyFrom(theirs);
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
    } else if (unchangedHere(oldValue, mine->second)) {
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
// different screens.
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
    mergeMap(at(before, key).windows_by_monitor_id(), at(stored, key).windows_by_monitor_id(), storedWhole,
             *mine.mutable_windows_by_monitor_id());
    if (!mine.windows_by_monitor_id().empty()) {
      live[key] = std::move(mine);
    } else if (live.contains(key)) {
      live.erase(key);
    }
  }
}

// Each field of the interface settings but the windows is one entry.
void mergeInterfaceFields(const PersistedUI& before, const PersistedUI& stored, bool storedWhole, PersistedUI& live) {
  const auto* descriptor = PersistedUI::descriptor();
  const auto* reflection = PersistedUI::GetReflection();
  for (int index = 0; index < descriptor->field_count(); ++index) {
    const FieldDescriptor* field = descriptor->field(index);
    if (field->number() == PersistedUI::kMultiSpaceWindowsFieldNumber) {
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

void mergeStoredSettings(const PersistedSettings& before, const PersistedSettings& stored, bool storedWhole,
                         PersistedSettings& live) {
  if (stored.has_tabs()) {
    mergeList(before.tabs().user_tabs(), stored.tabs().user_tabs(), *live.mutable_tabs()->mutable_user_tabs());
  }
  if (stored.has_slideshows()) {
    mergeList(before.slideshows().user_slideshows(), stored.slideshows().user_slideshows(),
              *live.mutable_slideshows()->mutable_user_slideshows());
  }
  if (stored.has_ui() || before.has_ui()) {
    mergeWalls(before.ui().multi_space_windows(), stored.ui().multi_space_windows(), storedWhole,
               *live.mutable_ui()->mutable_multi_space_windows());
    mergeInterfaceFields(before.ui(), stored.ui(), storedWhole, *live.mutable_ui());
  }
}

}  // namespace desktop::videowall
