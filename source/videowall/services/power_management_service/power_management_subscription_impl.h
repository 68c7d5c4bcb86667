#pragma once

#include "videowall/services/power_management_service/power_management_subscription.h"
#include "videowall/services/video_widget_ui_service/q_source_id.h"

#include <QLoggingCategory>
#include <QTimer>

#include <chrono>
#include <memory>

class IPlayerSourcesRepository;

Q_DECLARE_LOGGING_CATEGORY(lcPowerManagement)

namespace desktop::videowall {

class PowerManagementSubscriptionImpl : public PowerManagementSubscription {
  Q_OBJECT

public:
  enum class SleepState { kIdle = 0, kScheduled = 1, kSleeping = 2, kLocked = 3, kPending = 4 };

  PowerManagementSubscriptionImpl(QSourceId id, std::shared_ptr<IPlayerSourcesRepository> repository);

  void scheduleSleeping() override;
  void lockSleeping() override;
  void unlockSleeping() override;
  void startSleepCountdown() override;

  SleepState state() const { return m_state; }
  std::chrono::milliseconds interval() const { return timer.intervalAsDuration(); }

private Q_SLOTS:
  void onTimeout();
  void onRepositoryUpdate();

private:
  void schedule();
  void setInterval(std::chrono::milliseconds interval);

  QSourceId id;
  std::shared_ptr<IPlayerSourcesRepository> _repository;
  QTimer timer;
  SleepState m_state = SleepState::kIdle;
};

}  // namespace desktop::videowall
