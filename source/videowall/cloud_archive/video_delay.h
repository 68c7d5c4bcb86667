#pragma once

namespace Orvo::CloudArchive {

// How long to show the picture before the next one, given its nominal `delay` (seconds), so that the
// pictures follow the audio: `shownPts` is the media time of the picture on screen, `audioClock` the
// media time being heard (NaN when unknown: pictures keep their own timing).
double syncVideoDelay(double delay, double shownPts, double audioClock);

}  // namespace Orvo::CloudArchive
