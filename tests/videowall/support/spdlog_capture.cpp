/*
 * Swaps spdlog's default logger for one that writes formatted text into a string stream, which
 * lines() splits on demand.
 */
#include "spdlog_capture.h"

#include <mutex>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

namespace desktop::videowall::test {

namespace {

// The capture's sink; its text is read under the sink's own lock, as loggers on other threads write it.
class CaptureSink : public spdlog::sinks::base_sink<std::mutex> {
public:
  explicit CaptureSink(std::ostringstream& stream) : _stream(stream) {}

  std::string text() {
    // The base class holds this same mutex while it calls sink_it_, so a reader never sees half a
    // message. It is not recursive: calling text() from sink_it_ would deadlock.
    std::lock_guard lock(mutex_);
    return _stream.str();
  }

protected:
  void sink_it_(const spdlog::details::log_msg& message) override {
    spdlog::memory_buf_t formatted;
    formatter_->format(message, formatted);
    _stream.write(formatted.data(), static_cast<std::streamsize>(formatted.size()));
  }
  void flush_() override { _stream.flush(); }

private:
  std::ostringstream& _stream;
};

}  // namespace

SpdlogCapture::SpdlogCapture()
    : _stream(std::make_shared<std::ostringstream>()), _previous(spdlog::default_logger()) {
  auto sink = std::make_shared<CaptureSink>(*_stream);
  // Kept before the sink is moved into the logger, as lines() reads through it.
  _sink = sink;
  auto logger = std::make_shared<spdlog::logger>("capture", std::move(sink));
  logger->set_pattern("%l: %v");
  // The default level, info, would drop debug and trace messages.
  logger->set_level(spdlog::level::trace);
  spdlog::set_default_logger(std::move(logger));
}

SpdlogCapture::~SpdlogCapture() {
  spdlog::set_default_logger(_previous);
}

std::vector<std::string> SpdlogCapture::lines() const {
  std::vector<std::string> result;
  std::istringstream text(std::static_pointer_cast<CaptureSink>(_sink)->text());
  // A message containing a newline becomes several entries, and only the first carries the level.
  for (std::string line; std::getline(text, line);) {
    result.push_back(line);
  }
  return result;
}

}  // namespace desktop::videowall::test
