#include "url_scheme.h"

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
  const QUrl url = downloadUrl(text);
  if (url.userInfo().isEmpty())
    return text;
  return url.adjusted(QUrl::RemoveUserInfo).toString().toStdString();
}

} // namespace Updates
