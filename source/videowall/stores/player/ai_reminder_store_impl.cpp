/*
 * Emits a question about the vehicle, pet or human being played once a countdown runs out
 * undisturbed. The player must first stay enlarged for the configure delay; then the service is
 * asked for the countdown's length, and its answer arms the reminder timer. From there update()
 * and visibility changes start or stop that timer, while confirm() passes the user's answer to the
 * service and disarms the store until another configuration arrives.
 */
#include "videowall/stores/player/ai_reminder_store_impl.h"

#include "videowall/timeline/activity_color.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcAiReminderStore, "ai_reminder_store")

namespace desktop::videowall {

AiReminderStoreImpl::AiReminderStoreImpl(const SourceId& source, AiReminderService& service,
                                         std::chrono::milliseconds configureDelay, AbstractStore* parent)
    : AiReminderStore(parent), m_source(source), m_service(service) {
  // Kept so that requestConfiguration() can cut just this connection and leave other listeners of
  // the signal alone.
  m_waitForConfiguration =
      connect(this, &AiReminderStore::visibilityChanged, this, &AiReminderStoreImpl::toggleConfigureTimer);
  connect(&m_reminderTimer, &QTimer::timeout, this, &AiReminderStoreImpl::onReminderTimerTimeout);
  connect(&m_configureTimer, &QTimer::timeout, this, &AiReminderStoreImpl::requestConfiguration);
  m_configureTimer.setSingleShot(true);
  m_configureTimer.setInterval(configureDelay);
}

void AiReminderStoreImpl::showReminder() {
  if (!m_pendingReminder) {
    return;
  }
  qCInfo(lcAiReminderStore) << "show reminder for" << m_source;
  Q_EMIT show(m_pendingReminder->first, m_pendingReminder->second);
}

void AiReminderStoreImpl::confirm(bool isPositive) {
  // Cleared before stop(), so a listener that calls update() on hide finds the store disarmed and
  // starts no new countdown.
  m_configured = false;
  stop();
  m_service.confirm(m_source, isPositive);
}

void AiReminderStoreImpl::update(bool playing, std::optional<Timeline::Kind> kind) {
  const bool kindChanged = m_kind != kind;
  // Stored even when the early return follows, because start() and the timeout read them later.
  m_enabled = playing;
  m_kind = kind;
  if (!m_configured || !isEnlarged()) {
    return;
  }
  if (!kind) {
    stop();
    return;
  }
  if (kindChanged || !isObjectKind(*kind)) {
    // Going from vehicle to human while playing withdraws the vehicle question here, then counts
    // anew for the human.
    stop();
  }
  // The same object kind while playing restarts the countdown and leaves a shown question up.
  if (isObjectKind(*kind) && playing) {
    m_reminderTimer.start();
  } else {
    m_reminderTimer.stop();
  }
}

bool AiReminderStoreImpl::isObjectKind(Timeline::Kind kind) const {
  return kind == Timeline::kVehicle || kind == Timeline::kPet || kind == Timeline::kHuman;
}

void AiReminderStoreImpl::toggleConfigureTimer() {
  if (isEnlarged()) {
    m_configureTimer.start();
  } else {
    m_configureTimer.stop();
  }
}

void AiReminderStoreImpl::toggleReminderTimer() {
  if (isEnlarged() && m_configured) {
    start();
  } else {
    stop();
  }
}

void AiReminderStoreImpl::onReminderTimerTimeout() {
  if (!m_kind) {
    return;
  }
  const char* textId = nullptr;
  switch (*m_kind) {
    case Timeline::kVehicle:
      textId = "ai_report_reminder_vehicle";
      break;
    case Timeline::kPet:
      textId = "ai_report_reminder_pet";
      break;
    case Timeline::kHuman:
      textId = "ai_report_reminder_human";
      break;
    default:
      return;
  }
  // Kept after the emission so that showReminder() can put the same question up again, until
  // stop() drops it.
  m_pendingReminder.emplace(qtTrId(textId), Timeline::activityColor(*m_kind));
  showReminder();
}

void AiReminderStoreImpl::requestConfiguration() {
  // Asked once per store.
  disconnect(m_waitForConfiguration);
  m_subscription = m_service.getConfiguration(m_source);
  // Connected before configure(), so an answer given during that call is not missed.
  connect(m_subscription.get(), &AiReminderSubscription::configured, this, &AiReminderStoreImpl::onConfiguration);
  m_subscription->configure();
}

void AiReminderStoreImpl::onConfiguration(std::chrono::milliseconds ms) {
  m_reminderTimer.setInterval(ms);
  connect(this, &AiReminderStore::visibilityChanged, this, &AiReminderStoreImpl::toggleReminderTimer);
  m_configured = true;
  start();
}

bool AiReminderStoreImpl::isEnlarged() const {
  const QString value = visibility();
  return !value.isEmpty() && value != QStringLiteral("windowed");
}

void AiReminderStoreImpl::start() {
  // The kind is looked at when the countdown ends.
  if (m_enabled && isEnlarged()) {
    m_reminderTimer.start();
  }
}

// hide goes out even when no question is up, so receivers must accept it at any time.
void AiReminderStoreImpl::stop() {
  qCInfo(lcAiReminderStore) << "hide reminder for" << m_source;
  m_reminderTimer.stop();
  m_pendingReminder.reset();
  Q_EMIT hide();
}

}  // namespace desktop::videowall
