#include "tagwell/loggable_url.h"

#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QString>

namespace {

struct UrlCase
{
  const char* what;
  QString url;
  QString shown;
};

// Only scheme, host, port and path reach a log line; every other part may carry a secret.
TEST(LoggableUrl, KeepsSchemeHostPortAndPathOnly)
{
  const UrlCase cases[] = {
      {"plain", QStringLiteral("https://x/a/b.png"), QStringLiteral("https://x/a/b.png")},
      {"user part", QStringLiteral("http://viewer:pw@x/a.png"), QStringLiteral("http://x/a.png")},
      {"query", QStringLiteral("https://x/a.png?token=t&sig=s"), QStringLiteral("https://x/a.png")},
      {"fragment", QStringLiteral("https://x/a.png#token"), QStringLiteral("https://x/a.png")},
      {"path parameters", QStringLiteral("https://x/v;key=k/a.png;jsessionid=s"), QStringLiteral("https://x/v/a.png")},
      {"all of them", QStringLiteral("https://u:p@cam.example.com:8443/v;k=1/a.png;jsessionid=s?token=t#f"),
       QStringLiteral("https://cam.example.com:8443/v/a.png")},
      {"address and port", QStringLiteral("http://127.0.0.1:8080/p?q"), QStringLiteral("http://127.0.0.1:8080/p")},
      {"IPv6 address", QStringLiteral("http://[::1]:81/p;x"), QStringLiteral("http://[::1]:81/p")},
      // An escaped semicolon is part of the segment's name, not a parameter.
      {"escaped semicolon", QStringLiteral("https://x/a%3Bb.png"), QStringLiteral("https://x/a%3Bb.png")},
      {"no path", QStringLiteral("rtsp://u:p@cam:554?x"), QStringLiteral("rtsp://cam:554")},
      {"camera session", QStringLiteral("rtsp://user:pw@h/p;session=S?x=1#F"), QStringLiteral("rtsp://h/p")},
      // An address carried in the path is shown as an address of its own.
      {"address in the path", QStringLiteral("https://h/web/https://u:p@i/j;s=S?x"), QStringLiteral("https://h/web/https://i/j")},
      {"addresses joined by a comma", QStringLiteral("rtsp://h/a,rtsp://v:q@i/j"), QStringLiteral("rtsp://h/a,rtsp://i/j")},
      {"no scheme before the slashes", QStringLiteral("https://h/a/://v:q@i/j"), QStringLiteral("https://h/a/")},
      {"a scheme after digits", QStringLiteral("https://h/1http://v:q@i/j"), QStringLiteral("https://h/1http://i/j")},
  };
  for (const UrlCase& c : cases)
    EXPECT_EQ(loggableUrl(c.url), c.shown) << c.what;
}

// Without "//" QUrl finds no host and takes the rest for the path, while a browser reads an http
// address such as "http:viewer:pw@x/a.png" with "viewer:pw" as its user part: a path without a host
// that holds '@' is left out, the scheme alone is shown.
TEST(LoggableUrl, AddressWithoutAHostShowsNoUserPart)
{
  const UrlCase cases[] = {
      {"no slashes", QStringLiteral("http:viewer:secret@x/a.png"), QStringLiteral("http:")},
      {"one slash", QStringLiteral("https:/viewer:secret@x/a.png"), QStringLiteral("https:")},
      {"backslashes", QStringLiteral("http:\\\\viewer:secret@x\\a.png"), QStringLiteral("http:")},
      {"no scheme", QStringLiteral("viewer:secret@x/a.png"), QStringLiteral("viewer:")},
      {"a key that is no address", QStringLiteral("k"), QStringLiteral("k")},
      {"a local file", QStringLiteral("file:///var/previews/a.png"), QStringLiteral("file:///var/previews/a.png")},
  };
  for (const UrlCase& c : cases)
    EXPECT_EQ(loggableUrl(c.url).toStdString(), c.shown.toStdString()) << c.what;
}

// Passwords typed as they are, with '#', '?', '/', '@', quotes or blanks, in RTSP, HTTP and gRPC addresses,
// from the table the program's redacting message printer reads: what the printer masks (the user
// part, the query, the fragment, a segment's parameters) is left out here, and no secret is shown.
TEST(LoggableUrl, LeavesOutPasswordsTypedAsTheyAreInTheTableTheProgramShares)
{
  QFile table(mosaiq::test::sourcePath(QStringLiteral("tests/support/secret_addresses.json")));
  ASSERT_TRUE(table.open(QIODevice::ReadOnly));
  const QJsonArray cases = QJsonDocument::fromJson(table.readAll()).array();
  ASSERT_FALSE(cases.isEmpty());
  static const QRegularExpression masked(QStringLiteral("<redacted>@|[;?#]<redacted>|(?<=//)<redacted>$"));
  for (const QJsonValue& value : cases) {
    const QJsonObject c = value.toObject();
    const std::string what = c.value(QStringLiteral("what")).toString().toStdString();
    const QString shown = loggableUrl(c.value(QStringLiteral("address")).toString());
    EXPECT_EQ(shown.toStdString(), c.value(QStringLiteral("printed")).toString().remove(masked).toStdString()) << what;
    EXPECT_FALSE(shown.contains(c.value(QStringLiteral("secret")).toString())) << what;
  }
}

} // namespace
