/*
 * Maps stream states to string literals, which the caller must not free.
 */
#include "rtsp_stream.h"

namespace desktop::videowall::rtsp {

const char* stateName(Stream::State state) {
  switch (state) {
    case Stream::State::kStreamConnected:
      return "kStreamConnected";
    case Stream::State::kStreamConnecting:
      return "kStreamConnecting";
    case Stream::State::kStreamBrokenConnection:
      return "kStreamBrokenConnection";
  }
  // Reached only by a value that matches no enumerator.
  return "unknown";
}

}  // namespace desktop::videowall::rtsp
