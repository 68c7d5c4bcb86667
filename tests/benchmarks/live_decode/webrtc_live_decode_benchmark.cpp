// The program's WebRTC path (streaming client on webrtcbin, live store, a cell's player store,
// QVideoSink) against webrtcbin receiving the same cameras' calls into `avdec_h264 ! fakesink`, and
// beside it `ffmpeg -re -i <the file the cameras send> -f null -`.
//   webrtc_live_decode_benchmark [--smoke]

#include "live_decode_run.h"
#include "webrtc_cells.h"

int main(int argc, char** argv) {
  using namespace desktop::videowall::benchmark;
  return runLiveDecodeBenchmark(argc, argv, QStringLiteral("WebRTC"),
                                [](const QString& file) { return std::make_unique<WebrtcCells>(file); });
}
