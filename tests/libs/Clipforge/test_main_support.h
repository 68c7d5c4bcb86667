/*
 * Supplies tests with a Qt application object and with single-colour PNG bytes.
 */
#pragma once

#include "logger/logger_capture.h"
#include "logger_records.h"

#include <QBuffer>
#include <QColor>
#include <QGuiApplication>
#include <QImage>

inline void ensureGuiApplication()
{
  /* QGuiApplication keeps a reference to argc and uses argv throughout its life, so these are
     static and outlive the call. */
  static int argc = 1;
  static char name[] = "clipforge_test";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance() == nullptr)
    new QGuiApplication(argc, argv);
}

inline QByteArray pngOf(QColor colour, QSize size = QSize(8, 6))
{
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

