#include "url_scheme.h"

#include <tagwell/loggable_url.h>

#include <QString>

namespace Updates {

QUrl downloadUrl(const std::string& text)
{
  return QUrl::fromUserInput(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

bool isDownloadUrl(const std::string& text)
{
  const QUrl url = downloadUrl(text);
  const QString scheme = url.scheme();
  return url.isValid() && !url.host().isEmpty() &&
         (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

std::string loggableUrl(const std::string& text)
{
  return ::loggableUrl(downloadUrl(text).toString(QUrl::FullyEncoded)).toStdString();
}

} // namespace Updates
