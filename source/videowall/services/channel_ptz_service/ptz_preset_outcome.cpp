#include "videowall/services/channel_ptz_service/ptz_preset_outcome.h"

#include <QtGlobal>

namespace desktop::videowall {


std::vector<ChannelPtzControl::Preset> presetsFromCloud(
    const google::protobuf::RepeatedPtrField<CloudPtzPreset>& presets) {
  std::vector<ChannelPtzControl::Preset> result;
  result.reserve(static_cast<size_t>(presets.size()));
  for (const CloudPtzPreset& preset : presets) {
    ChannelPtzControl::Preset record{preset.id(), preset.name(), 0};
    for (const int type : preset.types()) {
      if (type == CloudPtzPreset::PTZ_PRESET_TYPE_TECHNICAL) {
        record.types |= ChannelPtzControl::Preset::kTechnical;
      } else if (type == CloudPtzPreset::PTZ_PRESET_TYPE_AUTOFOCUS) {
        record.types |= ChannelPtzControl::Preset::kAutofocus;
      }
    }
    result.push_back(std::move(record));
  }
  return result;
}

PtzFailureNotice ptzFailureNotice(std::string_view key) {
  const QString name = QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
  if (key == "kBadRequest") {
    return {PtzFailureNotice::Kind::kBadRequestSnackbar, name};
  }
  if (key == "kPresetsLimitExceeded") {
    return {PtzFailureNotice::Kind::kPresetsLimitPopup, name};
  }
  return {PtzFailureNotice::Kind::kKeyedPopup, name};
}

QString ptzText(const char* id, const QString& argument) {
  return qtTrId(id).replace(QStringLiteral("{0}"), argument);
}

}  // namespace desktop::videowall
