#pragma once

#include "videowall/model/session_rules.h"

#include "orvo/desktop/videowall/v1/settings/settings.pb.h"

namespace desktop::videowall::model {

// The saved tabs and slideshows of a user are those of the first entry whose user id and company id
// both equal the user's key, byte for byte; nothing when no entry has the key yet.
orvo::desktop::videowall::v1::settings::PersistedTabs::UserTabs* findUserTabs(
    orvo::desktop::videowall::v1::settings::PersistedTabs& tabs, const UserKey& key);
const orvo::desktop::videowall::v1::settings::PersistedTabs::UserTabs* findUserTabs(
    const orvo::desktop::videowall::v1::settings::PersistedTabs& tabs, const UserKey& key);

orvo::desktop::videowall::v1::settings::PersistedSlideshows::UserSlideshows* findUserSlideshows(
    orvo::desktop::videowall::v1::settings::PersistedSlideshows& slideshows, const UserKey& key);
const orvo::desktop::videowall::v1::settings::PersistedSlideshows::UserSlideshows* findUserSlideshows(
    const orvo::desktop::videowall::v1::settings::PersistedSlideshows& slideshows, const UserKey& key);

// Appends a new, empty entry for the key (for a user seen for the first time).
orvo::desktop::videowall::v1::settings::PersistedTabs::UserTabs& addUserTabs(
    orvo::desktop::videowall::v1::settings::PersistedTabs& tabs, const UserKey& key);
orvo::desktop::videowall::v1::settings::PersistedSlideshows::UserSlideshows& addUserSlideshows(
    orvo::desktop::videowall::v1::settings::PersistedSlideshows& slideshows, const UserKey& key);

}  // namespace desktop::videowall::model
