#pragma once

#include <memory>

namespace desktop::videowall {

// Opens the calls of one server-streaming method for a ServerStream.
template <class Stream>
class ServerStreamClient {
public:
  virtual ~ServerStreamClient() = default;

  // A new call, not started yet.
  virtual std::shared_ptr<Stream> createStream() = 0;
  // Whether a call can be opened now (a channel is set).
  virtual bool isReady() = 0;
};

}  // namespace desktop::videowall
