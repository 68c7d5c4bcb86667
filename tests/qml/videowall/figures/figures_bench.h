#pragma once

#include <QObject>
#include <QString>

namespace desktop::videowall::test {

// Real figures stores for the overlay tests, fed with metadata messages written in protobuf text.
class FiguresBench : public QObject {
  Q_OBJECT

public:
  using QObject::QObject;

  // A new store owned by the bench.
  Q_INVOKABLE QObject* makeStore();
  // Hands the store one Figures message; false when the text is no such message.
  Q_INVOKABLE bool feed(QObject* store, const QString& text);
};

}  // namespace desktop::videowall::test
