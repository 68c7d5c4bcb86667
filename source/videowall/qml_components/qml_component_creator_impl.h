/*
 * Makes QML objects on one engine, which is kept by reference and so must outlive the creator.
 */
#pragma once

#include "qml_component_creator.h"

class QQmlEngine;

namespace desktop::videowall {

class QmlComponentCreatorImpl : public QmlComponentCreator {
public:
  explicit QmlComponentCreatorImpl(QQmlEngine& engine);

  QObject* createComponent(const QUrl& url, const QVariantMap& initialProperties) override;

private:
  QQmlEngine& _engine;
};

}  // namespace desktop::videowall
