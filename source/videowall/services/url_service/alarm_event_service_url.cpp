#include "alarm_event_service_url.h"

#include <QDesktopServices>
#include <QUrlQuery>

namespace desktop::videowall {
namespace {

const QString kScheme = QStringLiteral("url-service");

// Main thread only, as the receivers are. Qt keeps one handler per scheme, the newest receiver, and
// a receiver's end unsets it whichever receiver it was.
bool handlerSet = false;
quint64 handledLinks = 0;

// scheme://ed?sp=…&ve=…&ch=…&et=…&c=…&tr=…; the scheme and the path are not looked at.
std::optional<AlarmEvent> parse(const QUrl& url) {
  if (url.host(QUrl::FullyDecoded) != QStringLiteral("ed")) {
    return std::nullopt;
  }
  const QUrlQuery query(url);
  const auto item = [&query](const char* key) {
    return query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
  };
  AlarmEvent event;
  event.spaceId = item("sp");
  event.videoEdgeId = item("ve");
  event.channelId = item("ch");
  bool timeRead = false;
  event.eventTime = item("et").toLongLong(&timeRead, 10);
  event.trigger = AlarmEvent::triggerFromText(item("tr"));
  event.companyId = item("c");
  const bool valid = timeRead && !event.spaceId.isEmpty() && !event.videoEdgeId.isEmpty() &&
                     !event.channelId.isEmpty() && event.trigger != AlarmEvent::None &&
                     event.eventTime > 0 && !event.companyId.isEmpty();
  if (!valid) {
    return std::nullopt;
  }
  return event;
}

}  // namespace

AlarmEventServiceUrl::AlarmEventServiceUrl(QObject* parent) : QObject(parent) {
  QDesktopServices::setUrlHandler(kScheme, this, "handleUrl");
  handlerSet = true;
}

AlarmEventServiceUrl::~AlarmEventServiceUrl() {
  handlerSet = false;
  QDesktopServices::unsetUrlHandler(kScheme);
}

bool AlarmEventServiceUrl::isRegistered() {
  return handlerSet;
}

quint64 AlarmEventServiceUrl::handledCount() {
  return handledLinks;
}

void AlarmEventServiceUrl::handleUrl(const QUrl& url) {
  ++handledLinks;
  if (const std::optional<AlarmEvent> event = parse(url)) {
    Q_EMIT alarmEvent(*event);
  } else {
    Q_EMIT invalidEvent();
  }
}

}  // namespace desktop::videowall
