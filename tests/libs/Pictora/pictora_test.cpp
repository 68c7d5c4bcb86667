/*
 * Checks PictoraCache directly and, through Pictora, from a QML Image. Storing encoded bytes under
 * a key yields a SourceRef whose url ends in the MD5 of the key, and requestImage turns such a
 * reference back into a decoded picture. An entry lives as long as some reference to it does, so
 * the tests hold or drop SourceRef variables on purpose and watch the effect through contains,
 * getSrc and the log.
 */
#include "pictora/pictora.h"
#include "pictora/pictora_cache.h"

#include "logger/logger_capture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Level = LoggerCapture::Level;

// The size serves as a mark: tests store pictures of different sizes and tell by the decoded size
// which one came back.
QByteArray pngOfSize(int width, int height, QColor colour)
{
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Works out the expected hash without the cache: 32 lowercase hex digits over the UTF-8 bytes of
// the whole key.
QString md5(const QString& key)
{
  return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Md5).toHex());
}

class PictoraTest : public testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    static int argc = 1;
    static char name[] = "pictora_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr)
      new QGuiApplication(argc, argv);
  }

  bool logged(Level level, const QString& text) const
  {
    const auto records = capture.records();
    return std::any_of(records.begin(), records.end(), [&](const LoggerCapture::Record& r) {
      return r.level == level && r.message.contains(text);
    });
  }

  // The capture is declared before the cache, so it is created first, destroyed last and outlives
  // whatever the cache logs.
  LoggerCapture capture;
  PictoraCache cache;
};

TEST_F(PictoraTest, ReferenceKeepsImageAliveAndSharesOneUrl)
{
  // The id key becomes part of each url when the image is stored, so it is set first.
  cache.setIdKey(QStringLiteral("global_pictora"));
  SourceRef first = cache.storeImage(QStringLiteral("https://x/a.png"), pngOfSize(4, 3, Qt::red));
  EXPECT_EQ(first.getData(), QStringLiteral("image://global_pictora/") + md5(QStringLiteral("https://x/a.png")));
  // Storing again under a live key replaces the bytes but keeps the url, so the first reference
  // now yields the 8 by 6 picture instead of 4 by 3.
  SourceRef second = cache.storeImage(QStringLiteral("https://x/a.png"), pngOfSize(8, 6, Qt::blue));
  EXPECT_EQ(second.getData(), first.getData());
  EXPECT_TRUE(logged(Level::Debug, QStringLiteral("Return image for: https://x/a.png hash: ")));
  EXPECT_TRUE(cache.contains(QStringLiteral("https://x/a.png")));
  EXPECT_EQ(cache.requestImage(first).size(), QSize(8, 6));
  EXPECT_EQ(cache.getSrc(QStringLiteral("https://x/a.png")).getData(), first.getData());
  // Two variables share the entry. Dropping one changes nothing; dropping the second removes both
  // the bytes and the reference record.
  first = SourceRef();
  EXPECT_TRUE(cache.contains(QStringLiteral("https://x/a.png")));
  second = SourceRef();
  EXPECT_FALSE(cache.contains(QStringLiteral("https://x/a.png")));
  EXPECT_TRUE(cache.requestImage(md5(QStringLiteral("https://x/a.png"))).isNull());
  EXPECT_TRUE(logged(Level::Debug, QStringLiteral("After remove storage size: 0, Ref size: 0")));
  EXPECT_TRUE(cache.getSrc(QStringLiteral("https://x/a.png")).isNull());
  EXPECT_TRUE(logged(Level::Debug, QStringLiteral("SourceRef is not found for key: https://x/a.png")));
}

// Keys are preview addresses; signed ones carry their secrets in the user part, the query, the fragment
// or the path's ';' parameters, so the log names a key by scheme, host, port and path alone. The hash
// stays that of the whole key.
TEST_F(PictoraTest, LoggedKeysKeepOnlySchemeHostPortAndPath)
{
  const QString token = QStringLiteral("secret-token-5d1f");
  const QString password = QStringLiteral("secret-password-77c2");
  const QString session = QStringLiteral("secret-session-31a9");
  const QString fragment = QStringLiteral("secret-fragment-c04e");
  // The third argument is used twice, in a folder parameter and in one of the file name. Of the
  // whole key only https, x, 8443 and /v/signed.png may appear in the log.
  const QString key = QStringLiteral("https://viewer:%1@x:8443/v;key=%3/signed.png;jsessionid=%3?token=%2#%4")
                          .arg(password, token, session, fragment);
  const SourceRef first = cache.storeImage(key, pngOfSize(2, 2, Qt::red));
  // The first reference is still held, so this call takes the path for a known key and logs the
  // "Return image" line.
  const SourceRef second = cache.storeImage(key, pngOfSize(2, 2, Qt::red));
  EXPECT_TRUE(cache.getSrc(QString(key).replace(QStringLiteral("signed"), QStringLiteral("other"))).isNull());

  for (const QString& text : {QStringLiteral("Hash for key: https://x:8443/v/signed.png is: ") + md5(key),
                              QStringLiteral("Return image for: https://x:8443/v/signed.png hash: ") + md5(key),
                              QStringLiteral("SourceRef is not found for key: https://x:8443/v/other.png")})
    EXPECT_TRUE(logged(Level::Debug, text)) << text.toStdString();
  for (const auto& record : capture.records()) {
    for (const QString& secret : {token, password, session, fragment})
      EXPECT_FALSE(record.message.contains(secret)) << record.message.toStdString();
  }
}

TEST_F(PictoraTest, DroppedResultLeavesNothing)
{
  // The returned reference is a temporary that dies at the end of this statement, and the entry
  // goes with it.
  cache.storeImage(QStringLiteral("k"), pngOfSize(2, 2, Qt::red));
  EXPECT_FALSE(cache.contains(QStringLiteral("k")));
  EXPECT_TRUE(cache.requestImage(md5(QStringLiteral("k"))).isNull());
}

TEST_F(PictoraTest, RemovedBytesKeepTheReference)
{
  const SourceRef ref = cache.storeImage(QStringLiteral("k"), pngOfSize(2, 2, Qt::red));
  // Bytes and references are kept apart: the key stays known and its url unchanged, but there is
  // no picture to decode until new bytes are stored.
  cache.removeImage(QStringLiteral("k"));
  EXPECT_TRUE(logged(Level::Debug, QStringLiteral("RemoveImage Cache size: 0")));
  EXPECT_TRUE(cache.contains(QStringLiteral("k")));
  EXPECT_EQ(cache.getSrc(QStringLiteral("k")).getData(), ref.getData());
  EXPECT_TRUE(cache.requestImage(ref).isNull());
  EXPECT_TRUE(logged(Level::Debug, QStringLiteral("Preview is not found in the storage: ") + md5("k")));
  // The new reference is dropped at once, yet the bytes stay because ref still holds the entry,
  // and ref works again without being replaced.
  cache.storeImage(QStringLiteral("k"), pngOfSize(3, 3, Qt::red));
  EXPECT_EQ(cache.requestImage(ref).size(), QSize(3, 3));
}

struct BadSource
{
  const char* name;
  QString data;
};

TEST_F(PictoraTest, SourcesThatNameNothingGiveNullImages)
{
  // Storing does not check that the bytes can be decoded. The failure shows only in requestImage,
  // as a null image and a warning.
  const SourceRef live = cache.storeImage(QStringLiteral("junk"), QByteArray("not an image"));
  const std::vector<BadSource> cases{
      {"null", QString()},
      {"other scheme", QStringLiteral("file:///") + md5("junk")},
  };
  for (const auto& c : cases) {
    const SourceRef src = c.data.isNull() ? SourceRef() : SourceRef(QSharedPointer<QString>::create(c.data));
    EXPECT_TRUE(cache.requestImage(src).isNull()) << c.name;
  }
  EXPECT_TRUE(cache.requestImage(live).isNull());
  EXPECT_TRUE(logged(Level::Warning, QStringLiteral("Return empty image: ") + md5("junk")));
  EXPECT_TRUE(SourceRef().isNull());
  EXPECT_NE(md5("Key"), md5("key"));
  EXPECT_EQ(md5(QString()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
}

TEST_F(PictoraTest, NewIdKeyChangesOnlyLaterUrls)
{
  // No id key has been set yet, so this url has an empty provider part. It keeps that form after
  // the change, and both references still find their pictures.
  const SourceRef old = cache.storeImage(QStringLiteral("a"), pngOfSize(1, 1, Qt::red));
  cache.setIdKey(QStringLiteral("other"));
  const SourceRef later = cache.storeImage(QStringLiteral("b"), pngOfSize(2, 1, Qt::red));
  EXPECT_EQ(old.getData(), QStringLiteral("image:///") + md5("a"));
  EXPECT_EQ(later.getData(), QStringLiteral("image://other/") + md5("b"));
  EXPECT_EQ(cache.requestImage(old).size(), QSize(1, 1));
  EXPECT_EQ(cache.requestImage(later).size(), QSize(2, 1));
}

TEST_F(PictoraTest, QmlImageIsDrawnThroughTheProvider)
{
  QQmlEngine engine;
  auto* provider = new Pictora(&cache);
  // The engine takes ownership of the provider, so it must not be deleted here.
  engine.addImageProvider(provider->getQmlName(), provider);
  const SourceRef ref = cache.storeImage(QStringLiteral("https://cam/1.jpg"), pngOfSize(7, 5, Qt::green));
  // The test sets no id key itself, so creating and registering the provider has done it. Images
  // must be stored after that, as an earlier url would keep the old prefix.
  EXPECT_TRUE(ref.getData().startsWith(QStringLiteral("image://global_pictora/")));
  QQmlComponent component(&engine);
  component.setData(QByteArrayLiteral("import QtQuick\nImage { property int answer: status }"), QUrl());
  std::unique_ptr<QObject> image(component.createWithInitialProperties({{"source", ref.getData()}}));
  ASSERT_TRUE(image) << component.errorString().toStdString();
  // QML's Image loads synchronously by default, so its status and size can be read as soon as the
  // object exists.
  EXPECT_EQ(image->property("status").toInt(), 1); // Image.Ready
  EXPECT_EQ(image->property("implicitWidth").toReal(), 7);
  EXPECT_EQ(image->property("implicitHeight").toReal(), 5);
  // The url is well formed, but its key was never stored, so the provider has no picture and the
  // Image reports an error.
  std::unique_ptr<QObject> missing(
      component.createWithInitialProperties({{"source", QStringLiteral("image://global_pictora/") + md5("none")}}));
  EXPECT_EQ(missing->property("status").toInt(), 3); // Image.Error
}

TEST_F(PictoraTest, StoresAndReleasesFromManyThreads)
{
  std::vector<std::thread> threads;
  // Four threads run 200 rounds each over the same keys "0" to "4", so one thread may drop the
  // last reference to a key while another is storing it.
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([this, t] {
      const QByteArray png = pngOfSize(2, 2, Qt::red);
      for (int i = 0; i < 200; ++i) {
        const QString key = QString::number(i % 5);
        // The reference lives for one round only, which makes each round both store and release.
        SourceRef ref = cache.storeImage(key, png);
        if (ref.isNull())
          ADD_FAILURE() << "null reference on thread " << t;
        cache.getSrc(key);
        cache.contains(key);
        cache.requestImage(ref);
      }
    });
  }
  for (auto& thread : threads)
    thread.join();
  // After the joins no thread holds a reference any more, so a key that is still known would mean
  // a lost release.
  for (int i = 0; i < 5; ++i)
    EXPECT_FALSE(cache.contains(QString::number(i)));
}

} // namespace
