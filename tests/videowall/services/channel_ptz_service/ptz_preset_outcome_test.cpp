/*
 * Checks three conversions: cloud presets to the control's own list, a failure key to the kind of
 * notice shown, and a text id plus argument to a finished sentence. The first two work on plain
 * values. The last goes through Qt's translation lookup, so its test sets up an application and a
 * translator.
 */
#include <videowall/services/channel_ptz_service/ptz_preset_outcome.h>

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

namespace desktop::videowall {
namespace {

using Preset = ChannelPtzControl::Preset;
using NoticeKind = PtzFailureNotice::Kind;

// Each string is one preset in protobuf text format. A text that does not parse is reported but
// still leaves an element, because Add() runs before the parse.
google::protobuf::RepeatedPtrField<CloudPtzPreset> presets(const std::vector<std::string>& texts) {
  google::protobuf::RepeatedPtrField<CloudPtzPreset> result;
  for (const std::string& text : texts) {
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, result.Add())) << text;
  }
  return result;
}

TEST(PtzPresetOutcome, PresetsKeepTheCloudsOrderAndOnlyTheKnownTypeBits) {
  const auto list = presetsFromCloud(presets({
      "id: 'b' name: 'Gate' types: PTZ_PRESET_TYPE_TECHNICAL types: PTZ_PRESET_TYPE_AUTOFOCUS",
      "id: 'a' name: 'Door' types: PTZ_PRESET_TYPE_UNSPECIFIED",
      "id: 'c' name: 'Drive' types: PTZ_PRESET_TYPE_AUTOFOCUS types: PTZ_PRESET_TYPE_AUTOFOCUS types: 7",
      "id: 'd' name: 'Yard \\303\\251t\\303\\251'",
  }));
  // The third member is a bit mask with technical 1 and autofocus 2. Gate has both, so 1 | 2 = 3;
  // Drive names autofocus twice plus an unknown 7 and stays at 2.
  EXPECT_EQ(list, (std::vector<Preset>{{"b", "Gate", 3}, {"a", "Door", 0}, {"c", "Drive", 2},
                                       {"d", "Yard \xc3\xa9t\xc3\xa9", 0}}));
  EXPECT_TRUE(presetsFromCloud(presets({})).empty());
}

TEST(PtzPresetOutcome, ABadRequestIsASnackBarTheLimitItsOwnPopupAndEveryOtherKeyAKeyedPopup) {
  const std::vector<std::pair<std::string, PtzFailureNotice>> table = {
      {"kBadRequest", {NoticeKind::kBadRequestSnackbar, "kBadRequest"}},
      {"kPresetsLimitExceeded", {NoticeKind::kPresetsLimitPopup, "kPresetsLimitExceeded"}},
      {"kPresetNotFound", {NoticeKind::kKeyedPopup, "kPresetNotFound"}},
      {"kPtzTemporaryUnavailable", {NoticeKind::kKeyedPopup, "kPtzTemporaryUnavailable"}},
      {"ERROR_NOT_SET", {NoticeKind::kKeyedPopup, "ERROR_NOT_SET"}},
      {"", {NoticeKind::kKeyedPopup, ""}},
  };
  for (const auto& [key, notice] : table) {
    EXPECT_EQ(ptzFailureNotice(key), notice) << key;
  }
}

// Translations by id: the catalogue's text with every "{0}" replaced.
class PresetIdTranslator : public QTranslator {
public:
  QString translate(const char*, const char* source, const char*, int) const override {
    if (QByteArray(source) == "camera_moved_to_preset") {
      return "Camera moved to {0}; {0} reached";
    }
    // A null QString makes Qt fall back to the source text, here the id.
    return {};
  }
  // The base class judges by loaded catalogue data, of which there is none here.
  bool isEmpty() const override { return false; }
};

TEST(PtzPresetOutcome, TextsTakeTheArgumentEverywhereItIsAsked) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  // The application keeps references to argc and argv, so both are locals that outlive it.
  QCoreApplication application(argc, argv);
  PresetIdTranslator translator;
  QCoreApplication::installTranslator(&translator);
  EXPECT_EQ(ptzText("camera_moved_to_preset", "Gate"), "Camera moved to Gate; Gate reached");
  // Without a translation the id itself stands; it has no place for the argument.
  EXPECT_EQ(ptzText("orvo_ptz_presets_limit_exceeded_descr", "8"), "orvo_ptz_presets_limit_exceeded_descr");
  QCoreApplication::removeTranslator(&translator);
}

}  // namespace
}  // namespace desktop::videowall
