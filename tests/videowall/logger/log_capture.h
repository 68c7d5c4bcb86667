#pragma once

#include <memory>
#include <mutex>
#include <sstream>
#include <string>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

namespace desktop::videowall::test_support {

// A synchronous default logger whose lines ("level|logger|message") the test reads back.
class LogCapture {
 public:
  LogCapture() : sink(std::make_shared<spdlog::sinks::ostream_sink_mt>(stream)) {
    sink->set_pattern("%l|%n|%v");
    auto logger = std::make_shared<spdlog::logger>("default", sink);
    logger->set_level(spdlog::level::trace);
    spdlog::set_default_logger(logger);
  }

  // Everything logged since the last call.
  std::string take() {
    sink->flush();
    std::string text = stream.str();
    stream.str({});
    return text;
  }

 private:
  std::ostringstream stream;
  std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink;
};

}  // namespace desktop::videowall::test_support
