#pragma once

#include "videowall/qml_components/qml_component_creator.h"

#include <QUrl>

namespace desktop::videowall::test {

// Passes requests on to a real creator, counts them, and can be told to make nothing.
class CountingComponentCreator : public QmlComponentCreator {
public:
  explicit CountingComponentCreator(QmlComponentCreator& creator) : _creator(creator) {}

  QObject* createComponent(const QUrl& url, const QVariantMap& initialProperties) override {
    ++calls;
    lastUrl = url;
    return failing ? nullptr : _creator.createComponent(url, initialProperties);
  }

  int calls = 0;
  QUrl lastUrl;
  bool failing = false;

private:
  QmlComponentCreator& _creator;
};

}  // namespace desktop::videowall::test
