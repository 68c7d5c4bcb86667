#include "root_document.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>

namespace desktop::videowall {

QObject* loadRootDocument(QQmlApplicationEngine& engine, const QUrl& url, QObject* context) {
  QObject::connect(
      &engine, &QQmlApplicationEngine::objectCreated, context,
      [url](QObject* object, const QUrl& objectUrl) {
        if (!object && objectUrl == url) {
          QCoreApplication::exit(kRootDocumentFailedExitCode);
        }
      },
      Qt::QueuedConnection);
  engine.load(url);
  const auto roots = engine.rootObjects();
  return roots.isEmpty() ? nullptr : roots.first();
}

}  // namespace desktop::videowall
