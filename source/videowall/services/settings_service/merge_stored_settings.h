#pragma once

namespace orvo::desktop::videowall::v1::settings {
class PersistedSettings;
}

namespace desktop::videowall {

// Takes into live what another instance on the same settings file stored since this one last read or
// wrote the row (before): a three-way merge of before, live and the stored row. Entries are each user
// and company's tabs and slideshows, each user key's each wall, each field of the interface settings
// (each camera's player settings one by one, from a whole row) and, wherever the message is taken apart so, the fields this version does not know, as one; within
// the tabs and slideshows of a user and company, each layout and slideshow by its id, their order, and
// the rest of the entry. What this instance changed, added or removed stays as it made it; the rest
// takes the stored form. A list of layouts or slideshows both made (none in before) is merged item by
// item. When this instance did not know the row (knewRow false: its load failed), its list came from a
// start that could not read it: an item both hold and the rest of the list take the stored form. Any
// other entry both made (a wall) has this instance's form. Entries of live keep their addresses
// (services hold pointers into them): a changed one is overwritten in place, a new one appended; one
// the other instance removed from a list stays. The layouts and slideshows within an entry do not:
// a merged list is built anew. A stored row read only in part (damaged, cut) removes
// nothing: what it lacks was lost, not removed; nor does it give an interface list, whose elements it
// may hold only the first of, where this instance knew one. Whether live changed.
bool mergeStoredSettings(const orvo::desktop::videowall::v1::settings::PersistedSettings& before,
                         const orvo::desktop::videowall::v1::settings::PersistedSettings& stored, bool storedWhole,
                         bool knewRow, orvo::desktop::videowall::v1::settings::PersistedSettings& live);

}  // namespace desktop::videowall
