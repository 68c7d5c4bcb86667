/*
 * Sets up the QML engine, then loads the root document into it; the order matters, since style and
 * initial properties take effect while a document is being created.
 */
#include "root_document.h"

#include "videowall/configuration/environment.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickStyle>

namespace desktop::videowall {

void prepareRootDocument(QQmlApplicationEngine& engine, const QString& titleBarName) {
  // Linux would default to Fusion; the design system is drawn on Basic.
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  engine.setInitialProperties({{QStringLiteral("titleBarName"), titleBarName}});
  engine.rootContext()->setContextProperty(QStringLiteral("__videowall_direct_containers_layout_features__"),
                                           environment::directContainersLayoutFeatures());
}

QObject* loadRootDocument(QQmlApplicationEngine& engine, const QUrl& url, QObject* context) {
  // Connected before load(), because a local document can be created, or fail, inside that call.
  // Queuing delays exit() until the event loop runs; called earlier, it would have no effect.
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
