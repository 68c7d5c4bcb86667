#pragma once

#include "version.h"

#include <QVersionNumber>

// The four-part version of a Qt version number; missing parts are 0.
inline Updates::Version versionOf(const QVersionNumber& number)
{
  const auto segment = [&number](qsizetype k) { return number.segmentCount() > k ? number.segmentAt(k) : 0; };
  return Updates::Version(segment(0), segment(1), segment(2), segment(3));
}
