// Links as the link socket receives them: Qt's strict URL reader, then the alarm-event receiver that
// Qt hands a "url-service" link to. Every event it reports must be complete.

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QString>
#include <QUrl>

#include <cstddef>
#include <cstdint>

#include "videowall/services/url_service/alarm_event_service_url.h"
#include "videowall/services/url_service/i_url_service.h"

namespace {

desktop::videowall::AlarmEventServiceUrl* receiver = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  new QCoreApplication(*argc, *argv);
  // Each link is logged at debug level; millions of them would only slow the run down.
  QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
  receiver = new desktop::videowall::AlarmEventServiceUrl();
  QObject::connect(receiver, &desktop::videowall::AlarmEventServiceUrl::alarmEvent,
                   [](const desktop::videowall::AlarmEvent& event) {
                     if (event.spaceId.isEmpty() || event.videoEdgeId.isEmpty() || event.channelId.isEmpty() ||
                         event.companyId.isEmpty() || event.eventTime <= 0 ||
                         event.trigger == desktop::videowall::AlarmEvent::None) {
                       __builtin_trap();  // an incomplete event was reported
                     }
                   });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QUrl url(QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)),
                 QUrl::StrictMode);
  if (!url.isValid() || url.isEmpty() || url.isLocalFile()) {
    return 0;
  }
  const quint64 handled = desktop::videowall::AlarmEventServiceUrl::handledCount();
  desktop::videowall::IUrlService::openUrl(url);
  if (desktop::videowall::AlarmEventServiceUrl::handledCount() != handled + 1) {
    __builtin_trap();  // the receiver did not get the link
  }
  return 0;
}
