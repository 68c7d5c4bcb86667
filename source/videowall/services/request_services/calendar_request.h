#pragma once

#include "videowall/services/request_services/calendar_service.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace desktop::videowall {

// The calendar a cell's calendar popup asks for: the cloud archive's when the cell plays from the
// cloud archive source, else the video edge's own archive.
CalendarService::Request calendarRequest(const QString& spaceId, const QString& videoEdgeId, const QString& channelId,
                                         bool cloudArchiveSource);

// The records the calendar store reads of an answer: "startDay" and each entry's "day" as whole
// seconds (a double), "days" as the bytes, "tzEntries" as a list of {"day", "offsets"} in order.
// Nothing for a failure or an answer with neither case.
std::optional<QVariantMap> calendarRecords(const CalendarService::Response& response);

}  // namespace desktop::videowall
