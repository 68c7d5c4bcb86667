#pragma once

#include <QObject>

#include <cstdint>

namespace desktop::videowall {

// Why an alarm-event window shows an error in place of the event.
class Alarm {
  Q_GADGET

public:
  enum Error : std::int32_t {
    kNoError = 0,
    kChannelNotFound = 1,
    kSpaceNotFound = 2,
    kNoPermission = 3,
    kBrokenLink = 4,
    kNotLoggedIn = 5,
    kBadRequest = 6,
    kOtherCompany = 7,
  };
  Q_ENUM(Error)
};

}  // namespace desktop::videowall
