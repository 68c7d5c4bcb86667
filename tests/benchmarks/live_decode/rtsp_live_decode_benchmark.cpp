// The program's RTSP path (RTSP service, the video widget's RTSP player, QVideoSink) against
// `ffmpeg -i <the same address> -f null -`.
//   rtsp_live_decode_benchmark [--smoke]

#include "live_decode_run.h"
#include "rtsp_cells.h"

int main(int argc, char** argv) {
  using namespace desktop::videowall::benchmark;
  return runLiveDecodeBenchmark(argc, argv, QStringLiteral("RTSP"),
                                [](const QString& file) { return std::make_unique<RtspCells>(file); });
}
