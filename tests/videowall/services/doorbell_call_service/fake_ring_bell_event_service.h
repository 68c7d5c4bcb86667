/*
 * Answers the call service in place of the cloud and gives tests a handle on the stream, through
 * which they emit its signals. Requests are written with the call as space/edge/channel, for
 * example "accept space/edge/1". The service and its streams write into one journal owned by the
 * test, which must outlive them.
 */
#pragma once

#include <videowall/services/ring_bell_event_service/ring_bell_event_service.h>
#include <videowall/services/ring_bell_event_service/ring_bell_event_subscription.h>

#include <memory>
#include <string>
#include <vector>

// The cloud's side of doorbell calls as the call service sees it, writing what it is asked into a
// journal.
namespace desktop::videowall::test {

// Everything the doubles saw, in order, as short words.
using Journal = std::vector<std::string>;

class FakeSubscription : public RingBellEventSubscription {
public:
  explicit FakeSubscription(Journal& journal) : _journal(journal) {}
  void stop() override { _journal.push_back("stream stopped"); }

private:
  Journal& _journal;
};

class FakeRingBellEventService : public RingBellEventService {
public:
  explicit FakeRingBellEventService(Journal& journal) : RingBellEventService(nullptr), _journal(journal) {}

  void acceptCall(const std::string& space, const std::string& edge, const std::string& channel) override {
    _journal.push_back("accept " + space + "/" + edge + "/" + channel);
  }
  void rejectCall(const std::string& space, const std::string& edge, const std::string& channel) override {
    _journal.push_back("reject " + space + "/" + edge + "/" + channel);
  }
  std::shared_ptr<RingBellEventSubscription> subscribeForCallEvents(const std::string& space, const std::string& edge,
                                                                    const std::string& channel) override {
    // Written before the refusal below, so a refused stream still leaves its "subscribe" entry.
    _journal.push_back("subscribe " + space + "/" + edge + "/" + channel);
    if (!giveStream) {
      return nullptr;
    }
    auto subscription = std::make_shared<FakeSubscription>(_journal);
    lastStream = subscription;
    return subscription;
  }

  bool giveStream = true;
  // Weak, so only the subscriber keeps the stream alive; when lock() gives null, the call has let
  // it go.
  std::weak_ptr<FakeSubscription> lastStream;

private:
  Journal& _journal;
};

}  // namespace desktop::videowall::test
