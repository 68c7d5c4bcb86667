#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <chrono>
#include <string>
#include <vector>

namespace desktop::videowall::test {

// GStreamer's RTSP server on loopback, run by tests/videowall/services/rtsp_service/rtsp_server.py:
// a 320 by 240 H.264 test pattern without audio at /video and with audio at /av, Motion JPEG colour
// bars in 4:2:0 at /mjpeg420 and in 4:2:2 at /mjpeg422, and the video of an MP4 file at /file when
// started with the file's path (and at /file/1 .. /file/64, telling when each client's file starts; the
// same with an A-law tone at /filesound and /filesound/1 .. /filesound/64), and at /video15/interleaved
// the same pattern at 15 pictures a second over the RTSP connection.
class RtspTestServer {
public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;

  // The clock of the camera behind retimedUrl, against ours: it runs `rate` times as fast, and is `jump`
  // seconds ahead (behind, when negative) from `jumpAfter` seconds after its first picture on.
  struct CameraClock {
    double jump = 0.0;
    double jumpAfter = 0.0;
    double rate = 1.0;
  };

  // Starts the server and waits until it listens; throws std::runtime_error when it does not.
  RtspTestServer();
  explicit RtspTestServer(const QString& mp4File);
  explicit RtspTestServer(const CameraClock& clock);
  ~RtspTestServer();
  RtspTestServer(const RtspTestServer&) = delete;
  RtspTestServer& operator=(const RtspTestServer&) = delete;

  // "rtsp://127.0.0.1:<port>" followed by path.
  std::string url(const std::string& path) const;
  // The same through a relay that holds back what the server sends after its answer to PLAY for 3 s: a
  // camera that sends nothing for a while after PLAY (path /av/interleaved, which is sent over the connection).
  std::string lateUrl(const std::string& path) const;

  // The same through a relay that gives the video's times of the camera clock the server was started with
  // (paths sent over the connection only: /video15/interleaved).
  std::string retimedUrl(const std::string& path) const;

  // The lines the server printed after it listened whose event is kind, in order.
  std::vector<QJsonObject> events(const QString& kind);

private:
  void start(const QStringList& arguments);

  QProcess _process;
  int _port = 0;
  int _latePort = 0;
  int _retimedPort = 0;
  std::vector<QJsonObject> _events;
};

// A loopback TCP port that takes connections (the kernel completes them) but never answers.
class SilentTcpServer {
public:
  SilentTcpServer();
  ~SilentTcpServer();
  SilentTcpServer(const SilentTcpServer&) = delete;
  SilentTcpServer& operator=(const SilentTcpServer&) = delete;

  int port() const { return _port; }

  // Waits until a client has connected, and keeps that connection open without a word.
  bool waitForClient(std::chrono::milliseconds timeout);

private:
  int _socket = -1;
  int _port = 0;
  std::vector<int> _clients;
};

// A loopback port on which nothing listens: connecting is refused at once.
int closedTcpPort();

}  // namespace desktop::videowall::test
