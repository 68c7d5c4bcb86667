#pragma once

// An address as a log line shows it: scheme, host, port and path alone. Signed preview addresses carry
// their secrets in the user part, the query, the fragment or the ';' parameters of a path segment.
// The program's redacting message printer masks the same parts. Header-only, like the line builder
// beside it.

#include <QString>
#include <QStringList>
#include <QUrl>

inline QString loggableUrl(const QString& url)
{
  const QUrl parsed(url, QUrl::TolerantMode);
  QStringList segments = parsed.path(QUrl::FullyEncoded).split(QLatin1Char('/'));
  for (QString& segment : segments)
    segment = segment.section(QLatin1Char(';'), 0, 0);
  QUrl shown;
  shown.setScheme(parsed.scheme());
  // Without "//" there is no host, and the rest is the path; a browser still reads what comes before
  // an '@' there ("http:user:pw@host/a") as the user part.
  if (parsed.host().isEmpty() && segments.join(QLatin1Char('/')).contains(QLatin1Char('@')))
    return shown.toString();
  shown.setHost(parsed.host(QUrl::FullyEncoded), QUrl::TolerantMode);
  shown.setPort(parsed.port());
  shown.setPath(segments.join(QLatin1Char('/')), QUrl::TolerantMode);
  return shown.toString();
}
