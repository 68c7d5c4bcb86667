#pragma once

#include <v2/video/videoedge/archive/export_request.pb.h>

#include <QString>

#include <cstdint>

namespace desktop::videowall {

// What the export screen shows for the cloud's answer to an export order.
struct ExportArchiveOutcome {
  enum class Kind {
    kAccepted,              // positive notification, leave export mode
    kLimitDialog,           // dialog, stay in export mode
    kNegativeNotification,  // negative notification, leave export mode
  };

  Kind kind;
  // Accepted: the notification's title; limit: the dialog's title; otherwise the error's case name.
  QString titleKey;
  // Accepted: the notification's subtitle; limit: the text whose "{0}" takes waitValue.
  QString descriptionKey;
  // Limit only: the wait in whole minutes or hours, rounded up, as descriptionKey says.
  int64_t waitValue = 0;

  bool operator==(const ExportArchiveOutcome&) const = default;
};

ExportArchiveOutcome exportArchiveOutcome(
    const systems::orvo::api::desktop::v2::video::videoedge::archive::ExportArchiveResponse& response);

}  // namespace desktop::videowall
