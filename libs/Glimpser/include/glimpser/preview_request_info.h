#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

#include <utility>

// One channel's preview as the caller knows it: where the current image is, how new it is (in any
// unit the caller uses consistently) and whether the user may see it.
struct PreviewRequestInfo
{
  PreviewRequestInfo() = default;
  PreviewRequestInfo(QString edgeId_, QString channelGuid_, QString url_, qint64 urlTimestamp_, bool allowed_)
      : edgeId(std::move(edgeId_)), channelGuid(std::move(channelGuid_)), url(std::move(url_)),
        urlTimestamp(urlTimestamp_), allowed(allowed_)
  {
  }

  QString edgeId;
  QString channelGuid;
  QString url;
  qint64 urlTimestamp = 0;
  bool allowed = false;
};
Q_DECLARE_METATYPE(PreviewRequestInfo)
