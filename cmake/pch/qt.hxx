// The Qt headers that nearly every file of the program and its QML modules reads.
#include <pch/qtcore.hxx>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtQml/QQmlEngine>
#include <QtQml/qqml.h>
#include <QtQml/qqmlprivate.h>
#include <QtQuick/QQuickItem>
