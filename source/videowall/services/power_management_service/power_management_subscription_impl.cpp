#include "videowall/services/power_management_service/power_management_subscription_impl.h"

#include "videowall/checks/checks.h"
#include "videowall/repositories/player_data_repository/i_player_sources_repository.h"

#include <QLoggingCategory>

#include <algorithm>
#include <limits>

#include <utility>

Q_LOGGING_CATEGORY(lcPowerManagement, "power_management_service")

namespace desktop::videowall {

namespace {

constexpr int kPrimarySource = 1;

QDebug operator<<(QDebug debug, std::chrono::milliseconds interval) {
  const QDebugStateSaver saver(debug);
  debug.nospace() << interval.count() << "ms";
  return debug;
}

}  // namespace

PowerManagementSubscriptionImpl::PowerManagementSubscriptionImpl(QSourceId sourceId,
                                                                 std::shared_ptr<IPlayerSourcesRepository> repository)
    : id(std::move(sourceId)), _repository(std::move(repository)) {
  // Without a repository the subscription stays inert: no interval ever arrives, so no countdown.
  VIDEOWALL_CHECK_RETURN(_repository, "Invalid data repository");
  timer.setSingleShot(true);
  connect(&timer, &QTimer::timeout, this, &PowerManagementSubscriptionImpl::onTimeout);
  connect(_repository.get(), &IPlayerSourcesRepository::updated, this,
          &PowerManagementSubscriptionImpl::onRepositoryUpdate);
  onRepositoryUpdate();
}

void PowerManagementSubscriptionImpl::scheduleSleeping() {
  if (m_state == SleepState::kLocked) {
    return;
  }
  timer.stop();
  m_state = SleepState::kPending;
  Q_EMIT wakeUp();
}

void PowerManagementSubscriptionImpl::startSleepCountdown() {
  if (m_state == SleepState::kPending) {
    schedule();
  }
}

void PowerManagementSubscriptionImpl::lockSleeping() {
  qCInfo(lcPowerManagement) << "locking subscription" << id;
  timer.stop();
  m_state = SleepState::kLocked;
}

void PowerManagementSubscriptionImpl::unlockSleeping() {
  qCInfo(lcPowerManagement) << "unlocking subscription" << id;
  m_state = SleepState::kIdle;
}

void PowerManagementSubscriptionImpl::schedule() {
  if (m_state == SleepState::kLocked) {
    return;
  }
  m_state = SleepState::kScheduled;
  if (timer.intervalAsDuration() < std::chrono::milliseconds(1)) {
    // No pause interval: the source never sleeps.
    return;
  }
  qCInfo(lcPowerManagement) << "schedule subscription sleeping" << timer.intervalAsDuration() << id;
  timer.start();
}

void PowerManagementSubscriptionImpl::setInterval(std::chrono::milliseconds interval) {
  // A Qt timer holds int milliseconds: a longer pause from the cloud waits as long as a timer can
  // instead of wrapping into a short one.
  const auto held = std::min(interval, std::chrono::milliseconds(std::numeric_limits<int>::max()));
  if (held == timer.intervalAsDuration()) {
    return;
  }
  qCInfo(lcPowerManagement) << "updating sleeping interval" << interval << id;
  timer.stop();
  timer.setInterval(held);
  if (m_state == SleepState::kScheduled) {
    schedule();
    Q_EMIT wakeUp();
  }
}

void PowerManagementSubscriptionImpl::onTimeout() {
  qCInfo(lcPowerManagement) << "sleeping subscription" << id;
  m_state = SleepState::kSleeping;
  Q_EMIT sleep();
}

void PowerManagementSubscriptionImpl::onRepositoryUpdate() {
  if (!_repository || _repository->getState() != PlayerStateClass::kLoaded) {
    return;
  }
  const QList<PlayerSourceData> sources = _repository->listSources(id.spaceId, id.videoEdgeId, id.channelId);
  for (const PlayerSourceData& source : sources) {
    if (source.sourceKind == kPrimarySource) {
      setInterval(source.pauseInterval.value_or(std::chrono::milliseconds(0)));
      return;
    }
  }
  qCWarning(lcPowerManagement) << "No primary source found" << id;
}

}  // namespace desktop::videowall
