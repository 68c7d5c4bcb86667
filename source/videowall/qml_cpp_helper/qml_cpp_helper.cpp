/*
 * Registers the caller's helper as a QML singleton and fits sizes through QSizeF.
 */
#include "qml_cpp_helper.h"

#include <QtQml/qqml.h>

namespace desktop::videowall {

void QmlCppHelper::registerInstance(QmlCppHelper& helper) {
  qmlRegisterSingletonInstance("VideoWall.Utils", 1, 0, "CppHelper", &helper);
}

QSizeF QmlCppHelper::scaleSizeKeepAspectRatio(QSizeF source, QSizeF dest) const {
  // A 1920x1080 source in an 800x800 area gives 800x450.
  return source.scaled(dest, Qt::KeepAspectRatio);
}

}  // namespace desktop::videowall
