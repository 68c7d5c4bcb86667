#include "videowall/services/request_services/calendar_request.h"

#include <QByteArray>
#include <QVariantList>

namespace desktop::videowall {

CalendarService::Request calendarRequest(const QString& spaceId, const QString& videoEdgeId, const QString& channelId,
                                         bool cloudArchiveSource) {
  CalendarService::Request request;
  request.set_space_id(spaceId.toStdString());
  request.set_video_edge_id(videoEdgeId.toStdString());
  request.set_channel_id(channelId.toStdString());
  request.set_source_type(cloudArchiveSource ? CalendarService::Request::SOURCE_TYPE_CLOUD_ARCHIVE
                                             : CalendarService::Request::SOURCE_TYPE_VIDEO_EDGE_ARCHIVE);
  return request;
}

std::optional<QVariantMap> calendarRecords(const CalendarService::Response& response) {
  if (!response.has_success()) {
    return std::nullopt;
  }
  const auto& calendar = response.success().calendar();
  QVariantList entries;
  for (const auto& entry : calendar.tz_map()) {
    QVariantList offsets;
    for (const int32_t offset : entry.offsets()) {
      offsets.append(offset);
    }
    entries.append(QVariantMap{{"day", static_cast<double>(entry.day().seconds())}, {"offsets", offsets}});
  }
  return QVariantMap{{"startDay", static_cast<double>(calendar.start_day().seconds())},
                     {"days", QByteArray::fromStdString(calendar.days())},
                     {"tzEntries", entries}};
}

}  // namespace desktop::videowall
