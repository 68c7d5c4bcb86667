#pragma once

#include <QUrl>
#include <QVariantMap>

class QObject;

namespace desktop::videowall {

// Makes live objects from QML files of the application's module.
class QmlComponentCreator {
public:
  virtual ~QmlComponentCreator() = default;

  // The root object of url made with the initial properties (they meet the file's required
  // properties), owned by the caller; null, with the QML errors logged, when it cannot be made.
  virtual QObject* createComponent(const QUrl& url, const QVariantMap& initialProperties) = 0;
};

}  // namespace desktop::videowall
