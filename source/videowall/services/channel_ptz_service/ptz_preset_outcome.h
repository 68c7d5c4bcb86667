#pragma once

#include "videowall/services/channel_ptz_service/channel_ptz_control.h"

#include <v3/hx27svc/commonmodels/video/videoedge/channel/ptz/ptz_preset.pb.h>

#include <google/protobuf/repeated_ptr_field.h>

#include <QString>

#include <string_view>
#include <vector>

namespace desktop::videowall {

using CloudPtzPreset = systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::video::videoedge::channel::ptz::PtzPreset;

// The cloud's list in its order; of the preset types only technical and autofocus leave a bit.
std::vector<ChannelPtzControl::Preset> presetsFromCloud(const google::protobuf::RepeatedPtrField<CloudPtzPreset>& presets);

// How a refusal of a PTZ cloud operation reaches the user, by its error key.
struct PtzFailureNotice {
  enum class Kind {
    // The bad-request texts in a snack bar with attention status.
    kBadRequestSnackbar,
    // The presets-limit popup, its description carrying the channel's limit.
    kPresetsLimitPopup,
    // A popup whose texts the notification layer picks by the key (bad-request texts for an
    // unknown key).
    kKeyedPopup,
  };

  Kind kind;
  QString key;

  bool operator==(const PtzFailureNotice&) const = default;
};

PtzFailureNotice ptzFailureNotice(std::string_view key);

// The translated text of the id with every "{0}" replaced by the argument.
QString ptzText(const char* id, const QString& argument);

}  // namespace desktop::videowall
