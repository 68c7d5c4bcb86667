#pragma once

#include "videowall/services/service.h"

// Services of a small program: an interface with implementations that do and do not declare a
// meta-object of their own, and a service that derives from Service directly.
namespace desktop::videowall::test {

class ClockService : public Service {
  Q_OBJECT

public:
  using Service::Service;
};

class GreetingService : public Service {
  Q_OBJECT

public:
  using Service::Service;
  virtual QString greeting() const = 0;
};

class GreetingServiceImpl : public GreetingService {
  Q_OBJECT

public:
  using GreetingService::GreetingService;
  QString greeting() const override { return QStringLiteral("hello"); }
};

class LoudGreetingServiceImpl : public GreetingService {
  Q_OBJECT

public:
  using GreetingService::GreetingService;
  QString greeting() const override { return QStringLiteral("HELLO"); }
};

// Declares no meta-object: it can only be found under its interface.
class PlainGreetingServiceImpl : public GreetingService {
public:
  using GreetingService::GreetingService;
  QString greeting() const override { return QStringLiteral("hi"); }
};

class UnregisteredService : public Service {
  Q_OBJECT

public:
  using Service::Service;
};

}  // namespace desktop::videowall::test
