#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>

namespace mosaiq::test {

// A JPEG cut a little way into its picture data, as a transfer ended by closing the connection
// leaves it: a decoder would fill the rest with grey.
QByteArray cutJpeg();

// A whole 64 x 64 JPEG of one colour.
QByteArray jpegOf(QColor colour);

// A 64 x 64 JPEG cut at 60 % of its bytes with the end marker appended, as a proxy that ends a
// cut transfer well leaves it: the decoder meets the end inside the picture data.
QByteArray cutJpegWithEndMarker();

// A whole 64 x 64 JPEG whose frame header claims `size`: the decoder would fill the rest with grey.
QByteArray jpegClaiming(QSize size);

// A whole progressive JPEG of `size`, mid-grey in all three components, of `scans` scans (190 to 2647):
// one scan of the DC coefficients, then one of each AC coefficient of each component, the first of them
// split into refinements of a bit each (up to 13 more) until the scans number `scans`. Every scan of it
// is read over the whole picture; its data is little more than the DC scan's bit of each block.
QByteArray progressiveJpegOfScans(QSize size, int scans);

}  // namespace mosaiq::test
