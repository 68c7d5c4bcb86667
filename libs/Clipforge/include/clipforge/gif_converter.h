#pragma once

#include "clipforge/clipforge_export.h"

#include <QString>

// Turns a GIF data URL into an H.264 MP4 file in the background; the outcome shows only in the log
// and in the file.
class CLIPFORGE_EXPORT GifConverter
{
public:
  static void convertToVideo(const QString& gif, const QString& path);
};
