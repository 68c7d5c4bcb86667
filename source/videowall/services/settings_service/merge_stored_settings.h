#pragma once

namespace orvo::desktop::videowall::v1::settings {
class PersistedSettings;
}

namespace desktop::videowall {

// Takes into live what another instance on the same settings file stored since this one last read or
// wrote the row (before): every entry whose stored form differs from before while live still holds
// before's form. Entries are each user and company's tabs and slideshows, each user key's each wall and
// each field of the interface settings; an entry this instance changed stays as it made it. Entries
// of live keep their addresses (services hold pointers into them): a changed one is overwritten in
// place, a new one appended; one the other instance removed from a list stays. A stored row read only in
// part (damaged, cut) removes nothing: what it lacks was lost, not removed; nor does it give an interface
// list, whose elements it may hold only the first of, where this instance knew one.
void mergeStoredSettings(const orvo::desktop::videowall::v1::settings::PersistedSettings& before,
                         const orvo::desktop::videowall::v1::settings::PersistedSettings& stored, bool storedWhole,
                         orvo::desktop::videowall::v1::settings::PersistedSettings& live);

}  // namespace desktop::videowall
