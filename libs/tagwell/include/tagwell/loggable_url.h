#pragma once

// An address as a log line shows it: scheme, host, port and path alone. Signed preview addresses carry
// their secrets in the user part, the query, the fragment or the ';' parameters of a path segment.
// The program's redacting message printer masks the same parts. Header-only, like the line builder
// beside it.

#include <algorithm>

#include <QString>
#include <QStringList>
#include <QUrl>

inline QString loggableUrl(const QString& url)
{
  // Passwords are typed as they are: all up to the last '@' after the "//" before the line's end, the
  // next address's "://" or, once a '/' came, the next break (a blank, a quote, '<', '>') is the user
  // part, whatever it holds ('#', '?', '/', '@'; quotes and blanks before its first '/'), where QUrl
  // would end it at the first '#', '?' or '/'. It is left out before QUrl reads the rest; the
  // program's redacting message printer reads it the same.
  const auto withoutUserPart = [&url] {
    const qsizetype separator = url.indexOf(QStringLiteral("://"));
    if (separator < 0)
      return url;
    const qsizetype authority = separator + 3;
    qsizetype limit = authority;
    while (limit < url.size() && !QStringLiteral("/\r\n").contains(url[limit]))
      ++limit;
    const qsizetype slash = limit;
    while (limit < url.size() && !url[limit].isSpace() && !QStringLiteral("\"'<>").contains(url[limit]))
      ++limit;
    const qsizetype nested = url.indexOf(QStringLiteral("://"), authority);
    if (nested >= 0)
      limit = qMin(limit, nested);
    const qsizetype at = url.left(limit).lastIndexOf(QLatin1Char('@'));
    // An '@' past a '/' and then a ';', '?' or '#' may be a segment parameter's, the query's or the
    // fragment's, and so may what follows it: nothing after the scheme is shown.
    if (at > slash) {
      const QStringView between = QStringView(url).sliced(slash, at - slash);
      if (std::any_of(between.begin(), between.end(), [](QChar c) { return QStringLiteral(";?#").contains(c); }))
        return url.left(authority);
    }
    return at >= authority ? url.left(authority) + url.mid(at + 1) : url;
  };
  const QUrl parsed(withoutUserPart(), QUrl::TolerantMode);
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
  QString path = segments.join(QLatin1Char('/'));
  // An address carried in the path (a proxy's, a list joined by commas) starts with its scheme, and is
  // shown as an address of its own.
  // A scheme begins with a letter; what follows a "://" without one is left out.
  const qsizetype separator = path.indexOf(QStringLiteral("://"));
  if (separator >= 0) {
    qsizetype nested = separator;
    while (nested > 0 && (path[nested - 1].isLetterOrNumber() || QStringLiteral("+-.").contains(path[nested - 1])))
      --nested;
    while (nested < separator && !path[nested].isLetter())
      ++nested;
    path = nested < separator ? path.left(nested) + loggableUrl(path.mid(nested)) : path.left(separator);
  }
  shown.setPath(path, QUrl::TolerantMode);
  return shown.toString();
}
