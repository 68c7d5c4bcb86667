#pragma once

#include "voxline/actions_unwinder.h"
#include "voxline/voxline_export.h"

#include <voxsip/voxsip.h>

#include <QObject>

#include <thread>

// The one process-wide SIP stack: set up once on the application's main thread, its event loop on a
// thread of its own (the re thread).
class VOXLINE_EXPORT SipContext : public QObject
{
  Q_OBJECT

public:
  SipContext();
  ~SipContext() override;

  // The audio driver and device that sound effects play on (the driver's default device).
  static const char* const auModName;
  static const char* const auDeviceName;

Q_SIGNALS:
  void tearDownCalled();

private:
  mosaiq::voxsip::log logRecord_;
  std::thread reThread_;
  ActionsUnwinder unwinder_;
};

VOXLINE_EXPORT extern SipContext* gSipContext;
VOXLINE_EXPORT extern const char BARESIP_CFG[37];

// Returns the context, creating it on first use; null off the main thread or when set-up fails.
VOXLINE_EXPORT SipContext* ensureSipContext();
VOXLINE_EXPORT void tearDownSipContext();
