/*
 * Turns protobuf text written in a QML test into a Figures message and passes it to a real
 * FiguresStore; the bench is registered as a QML singleton at application start.
 */
#include "figures_bench.h"

#include <videowall/stores/player/figures_store.h>

#include <orvo/video/v1/metadata/metadata.pb.h>

#include <google/protobuf/text_format.h>

#include <QCoreApplication>
#include <QQmlEngine>

namespace desktop::videowall::test {

QObject* FiguresBench::makeStore() {
  return new FiguresStore(this);
}

bool FiguresBench::feed(QObject* store, const QString& text) {
  auto* figuresStore = qobject_cast<FiguresStore*>(store);
  orvo::video::v1::metadata::Figures figures;
  // Both checks come before update(), so a wrong object or text that fails to parse leaves the
  // store untouched.
  if (!figuresStore || !google::protobuf::TextFormat::ParseFromString(text.toStdString(), &figures)) {
    return false;
  }
  figuresStore->update(figures);
  return true;
}

}  // namespace desktop::videowall::test

namespace {

void registerBench() {
  using desktop::videowall::test::FiguresBench;
  qmlRegisterSingletonType<FiguresBench>("FiguresTest", 1, 0, "FiguresBench",
                                         [](QQmlEngine*, QJSEngine*) -> QObject* { return new FiguresBench; });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(registerBench)
