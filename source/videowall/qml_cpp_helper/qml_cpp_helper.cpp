#include "qml_cpp_helper.h"

namespace desktop::videowall {

QSizeF QmlCppHelper::scaleSizeKeepAspectRatio(QSizeF source, QSizeF dest) const {
  return source.scaled(dest, Qt::KeepAspectRatio);
}

}  // namespace desktop::videowall
