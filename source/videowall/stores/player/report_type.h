#pragma once

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

// Holds the kind of a detection-feedback report, for C++ and QML alike.
class ReportType {
  Q_GADGET
  QML_ELEMENT
  QML_UNCREATABLE("ReportType error")

public:
  enum class Type {
    Unknown = 0,
    Positive = 1,
    Negative = 2,
    Vehicle = 3,
    Pet = 4,
    Human = 5,
  };
  Q_ENUM(Type)
};
