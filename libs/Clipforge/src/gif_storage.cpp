#include "clipforge/gif_storage.h"

#include "clipforge/qgifimage.h"

#include "logger/logger.h"
#include "tagwell/create_log_message.h"
#include "tagwell/logger_name.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QMutexLocker>

QString GifStorage::saveGif(const QString& name, QSharedPointer<QGifImage> gif)
{
  // The hexadecimal digest: raw digest bytes read as text would merge different names into one key.
  const QString key =
      QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex());
  if (gif.isNull()) {
    Logger::warning(createLogMessage(Q_FUNC_INFO, "Empty gif"), getLoggerName());
    return {};
  }
  if (gif->frameCount() == 0) {
    Logger::warning(createLogMessage(Q_FUNC_INFO, "Gif without frames"), getLoggerName());
    return {};
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly)) {
    Logger::debug(createLogMessage(Q_FUNC_INFO, "Cant open device for writing"), getLoggerName());
    return {};
  }
  if (!gif->save(&buffer)) {
    Logger::debug(createLogMessage(Q_FUNC_INFO, "Cant save image to buffer"), getLoggerName());
    return {};
  }
  auto text = QSharedPointer<QString>::create(QStringLiteral("data:image/gif;base64,") +
                                              QString::fromLatin1(bytes.toBase64()));
  QMutexLocker lock(&mutex);
  gifs.insert(key, text);
  return key;
}

QString GifStorage::getEncodedGif(const QString& key)
{
  QMutexLocker lock(&mutex);
  const auto found = gifs.constFind(key);
  if (found == gifs.constEnd()) {
    Logger::debug(createLogMessage(Q_FUNC_INFO, "No gif for ", key), getLoggerName());
    return {};
  }
  if (found.value().isNull() || found.value()->isEmpty()) {
    Logger::debug(createLogMessage(Q_FUNC_INFO, "Gif empty"), getLoggerName());
    return {};
  }
  return *found.value();
}

void GifStorage::clear()
{
  QMutexLocker lock(&mutex);
  gifs.clear();
}
