#include "utils.h"

#include <QFileInfo>

namespace Lumora {

Utils::Utils(QObject* parent) : QObject(parent) {}

bool Utils::fileExists(const QString& filePath) const {
  // "qrc:/x" becomes ":/x", the resource system's own spelling; the comparison is case-sensitive
  // so that only the exact scheme reaches the resources.
  const QString path = filePath.startsWith(QLatin1String("qrc:/")) ? filePath.mid(3) : filePath;
  return !path.isEmpty() && QFileInfo::exists(path);
}

}  // namespace Lumora
