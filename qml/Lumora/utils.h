#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace Lumora {

// Small helpers for the design system's QML, reached there as Lumora.Utils.
class Utils : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Utils)
  QML_SINGLETON

 public:
  explicit Utils(QObject* parent = nullptr);

  // Whether a resource or file exists at filePath. "qrc:/..." URLs are tested in the resource
  // system; everything else is tested as a plain path.
  Q_INVOKABLE bool fileExists(const QString& filePath) const;
};

}  // namespace Lumora
