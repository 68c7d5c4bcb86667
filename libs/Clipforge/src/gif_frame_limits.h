#pragma once

#include <QByteArray>
#include <QString>

// giflib allocates each frame's pixels from the frame's descriptor before it reads them, so a GIF of a
// few bytes could make it allocate gigabytes. This walks the blocks of a GIF stream and gives the
// reason when a frame claims more pixels than Qt's image allocation limit allows, or an empty text.
// Anything else malformed is left to giflib, which reports it.
QString gifFrameOverLimit(const QByteArray& data);
