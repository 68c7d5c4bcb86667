/*
 * Lets a test hold a calendar request, make it fail or choose its answer, and read what was asked.
 */
#pragma once

#include "videowall/services/request_services/calendar_service.h"

#include <qt_asio/wait_for_signal.h>

#include <boost/asio/use_awaitable.hpp>

#include <google/protobuf/text_format.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace desktop::videowall::test {

// Answers the player's calendar requests as told; a held request waits for release().
class FakeCalendarService : public CalendarService {
  Q_OBJECT

public:
  using CalendarService::CalendarService;

  boost::asio::awaitable<Response> loadCalendar(const Request& request) override {
    std::string text;
    google::protobuf::TextFormat::PrintToString(request, &text);
    // Recorded before any wait, so a test can see a held request while it is still pending.
    requests.push_back(text);
    if (hold) {
      // Clearing the hold flag does not wake a request already waiting here; only the signal does.
      co_await QtAsio::waitForSignal(this, &FakeCalendarService::released, boost::asio::use_awaitable);
    }
    // Read after the wait, so a test can still choose failure or the answer while the request is
    // held.
    if (fails) {
      throw std::runtime_error("UNAVAILABLE");
    }
    co_return answer;
  }

  std::vector<std::string> requests;
  Response answer;
  bool hold = false;
  bool fails = false;

Q_SIGNALS:
  void released();
};

}  // namespace desktop::videowall::test
