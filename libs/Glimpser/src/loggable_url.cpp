/*
 * Goes through QUrl, so text it cannot parse becomes empty.
 */
#include "loggable_url.h"

#include <QUrl>

QString loggableUrl(const QString& url)
{
  return QUrl(url, QUrl::TolerantMode).adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery).toString();
}
