#pragma once

#include <QByteArray>

namespace mosaiq::test {

// A JPEG cut a little way into its picture data, as a transfer ended by closing the connection
// leaves it: a decoder would fill the rest with grey.
QByteArray cutJpeg();

}  // namespace mosaiq::test
