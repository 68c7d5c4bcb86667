#pragma once

#include "videowall/services/ezviz_service/ezviz_service.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace desktop::videowall::test {

// A stand-in for the other maker's player component: its streams record what the store asks of them
// and report states from a thread of their own, as the component may.
class FakeEzvizStream : public ezviz::Stream {
public:
  void play() override { ++plays; }
  void setStateCallback(std::function<void(State)> callback) override {
    std::lock_guard lock(mutex);
    stateCallback = callback;
    if (callback) {
      everyCallback.push_back(std::move(callback));
    }
  }
  bool saveScreenshot(const std::string& path) override {
    savedPaths.push_back(path);
    return saveSucceeds;
  }

  // Reports state through the current callback, from another thread.
  void report(State state) {
    std::function<void(State)> callback;
    {
      std::lock_guard lock(mutex);
      callback = stateCallback;
    }
    if (callback) {
      std::thread([callback, state] { callback(state); }).join();
    }
  }

  std::mutex mutex;
  std::function<void(State)> stateCallback;
  // Every non-empty callback ever set, also those the store has since cleared.
  std::vector<std::function<void(State)>> everyCallback;
  int plays = 0;
  bool saveSucceeds = true;
  std::vector<std::string> savedPaths;
};

class FakeEzvizService : public EzvizService {
  Q_OBJECT

public:
  struct Request {
    std::string authAddr, openAddr, appId, accessToken, serial;
    std::uint32_t channel = 0;
    std::uint32_t level = 0;
    std::string code;
    std::uint64_t renderTarget = 0;
  };

  using EzvizService::EzvizService;

  std::shared_ptr<ezviz::Stream> createStream(const std::string& authAddr, const std::string& openAddr,
                                              const std::string& appId, const std::string& accessToken,
                                              const std::string& serial, std::uint32_t channel, std::uint32_t level,
                                              const std::string& code, std::uint64_t renderTarget) override {
    requests.push_back({authAddr, openAddr, appId, accessToken, serial, channel, level, code, renderTarget});
    if (!canPlay) {
      return {};
    }
    auto stream = std::make_shared<FakeEzvizStream>();
    streams.push_back(stream);
    return stream;
  }

  // The stream made last, while someone holds it.
  std::shared_ptr<FakeEzvizStream> current() const { return streams.empty() ? nullptr : streams.back().lock(); }

  bool canPlay = true;
  std::vector<Request> requests;
  std::vector<std::weak_ptr<FakeEzvizStream>> streams;
};

}  // namespace desktop::videowall::test
