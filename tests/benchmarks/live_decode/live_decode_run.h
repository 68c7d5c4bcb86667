#pragma once

#include "cells.h"

#include <QString>

#include <functional>
#include <memory>

namespace desktop::videowall::benchmark {

// Makes the cells that play the video of an MP4 file through one of the program's live paths.
using CellsMaker = std::function<std::unique_ptr<Cells>(const QString& mp4File)>;

// A live path of the program against decoders outside it on the same video, in one run: a 1080p30
// H.264 file made by ffmpeg, played by N = 1, 4, 9 and 16 cells into QVideoSinks, then decoded by
// each of the cells' references for N streams in turn. Rows: processor seconds per frame (counted at
// the sinks, and as the references report them) at each N against each reference, the goal judged
// against the first; frames per second per stream; and resident memory per cell (the slope of the
// program's resident size over N). With --smoke among the arguments: N = 1 and 2 at
// 320x180 for a second each, no goal. Rows go to standard output as JSON, one a line; everything
// else goes to standard error. path names the path in the rows ("RTSP"). Returns the exit status.
int runLiveDecodeBenchmark(int argc, char** argv, const QString& path, const CellsMaker& makeCells);

}  // namespace desktop::videowall::benchmark
