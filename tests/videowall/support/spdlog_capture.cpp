#include "spdlog_capture.h"

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

namespace desktop::videowall::test {

SpdlogCapture::SpdlogCapture()
    : _stream(std::make_shared<std::ostringstream>()), _previous(spdlog::default_logger()) {
  auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(*_stream);
  auto logger = std::make_shared<spdlog::logger>("capture", std::move(sink));
  logger->set_pattern("%l: %v");
  logger->set_level(spdlog::level::trace);
  spdlog::set_default_logger(std::move(logger));
}

SpdlogCapture::~SpdlogCapture() {
  spdlog::set_default_logger(_previous);
}

std::vector<std::string> SpdlogCapture::lines() const {
  std::vector<std::string> result;
  std::istringstream text(_stream->str());
  for (std::string line; std::getline(text, line);) {
    result.push_back(line);
  }
  return result;
}

}  // namespace desktop::videowall::test
