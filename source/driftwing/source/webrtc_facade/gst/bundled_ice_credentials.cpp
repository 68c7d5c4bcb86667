/*
 * Rewrites the ICE credentials of bundled sections in place. For each BUNDLE group, the first mid
 * names the section whose ufrag and pwd are read, with the session level as fallback, and these
 * are then written over differing values in the group's other sections. A group whose first
 * section or credentials cannot be found is left as it was.
 */
#include "webrtc_facade/gst/bundled_ice_credentials.h"

#include <gst/sdp/sdp.h>

#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace Orvo::Driftwing::Rtc {
namespace {

// A section's attribute, else the session's.
std::optional<std::string> effectiveAttribute(const GstSDPMessage* message, const GstSDPMedia* media, const char* key) {
  const char* value = gst_sdp_media_get_attribute_val(media, key);
  if (value == nullptr) {
    value = gst_sdp_message_get_attribute_val(message, key);
  }
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

// Sets the media attribute `key` to `value` where the section carries it with another value; a
// section without it takes the session's value and is left alone.
bool replaceAttribute(GstSDPMedia* media, const char* key, const std::string& value) {
  for (guint index = 0; index < gst_sdp_media_attributes_len(media); ++index) {
    const GstSDPAttribute* attribute = gst_sdp_media_get_attribute(media, index);
    if (attribute->key == nullptr || std::string_view(attribute->key) != key) {
      continue;
    }
    if (attribute->value != nullptr && value == attribute->value) {
      // The first attribute with this key decides; later duplicates are not looked at.
      return false;
    }
    GstSDPAttribute replacement;
    // The set call copies key and value, and the replace call hands those copies to the media
    // section, so the replacement must not be cleared here.
    gst_sdp_attribute_set(&replacement, key, value.c_str());
    gst_sdp_media_replace_attribute(media, index, &replacement);
    return true;
  }
  return false;
}

GstSDPMedia* mediaByMid(GstSDPMessage* message, const std::string& mid) {
  for (guint index = 0; index < gst_sdp_message_medias_len(message); ++index) {
    // The pointer refers to the message's own section, so edits through it change the message
    // itself.
    auto* media = const_cast<GstSDPMedia*>(gst_sdp_message_get_media(message, index));
    const char* value = gst_sdp_media_get_attribute_val(media, "mid");
    if (value != nullptr && mid == value) {
      return media;
    }
  }
  return nullptr;
}

}  // namespace

int unifyBundledIceCredentials(GstSDPMessage* message) {
  int changed = 0;
  // A description may carry several group lines; the lookup returns null past the last one, which
  // ends the loop.
  for (guint group = 0;; ++group) {
    const char* value = gst_sdp_message_get_attribute_val_n(message, "group", group);
    if (value == nullptr) {
      break;
    }
    std::istringstream words(value);
    std::string semantics;
    words >> semantics;
    if (semantics != "BUNDLE") {
      continue;
    }
    std::vector<std::string> mids;
    for (std::string mid; words >> mid;) {
      mids.push_back(mid);
    }
    const GstSDPMedia* tagged = mids.empty() ? nullptr : mediaByMid(message, mids.front());
    if (tagged == nullptr) {
      continue;
    }
    const std::optional<std::string> ufrag = effectiveAttribute(message, tagged, "ice-ufrag");
    const std::optional<std::string> pwd = effectiveAttribute(message, tagged, "ice-pwd");
    // Both values are needed, since a ufrag from one section with a pwd from another would not
    // form a valid pair.
    if (!ufrag || !pwd) {
      continue;
    }
    // Starts at 1 because section 0 is the source. With "BUNDLE 0 1 2", where 1 has its own
    // credentials and 2 already matches 0, the result is 1.
    for (std::size_t index = 1; index < mids.size(); ++index) {
      GstSDPMedia* media = mediaByMid(message, mids[index]);
      if (media == nullptr) {
        continue;
      }
      // Two separate statements, because joining the calls with || would skip the pwd whenever the
      // ufrag changed.
      const bool ufragChanged = replaceAttribute(media, "ice-ufrag", *ufrag);
      const bool pwdChanged = replaceAttribute(media, "ice-pwd", *pwd);
      changed += ufragChanged || pwdChanged ? 1 : 0;
    }
  }
  return changed;
}

}  // namespace Orvo::Driftwing::Rtc
