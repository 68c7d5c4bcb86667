#pragma once

#include <QMetaEnum>
#include <QNetworkReply>

namespace Orvo::CloudArchive {

// The enumerator's name ("TimeoutError") for log lines.
inline const char* errorName(QNetworkReply::NetworkError error) {
  return QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
}

}  // namespace Orvo::CloudArchive
