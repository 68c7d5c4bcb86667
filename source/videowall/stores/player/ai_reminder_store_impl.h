/*
 * Declares the reminder store as two chained timers, one leading to the configuration request and
 * one leading to the question, with the state that decides whether the second may run.
 */
#pragma once

#include "videowall/services/ai_reminder_service/ai_reminder_service.h"
#include "videowall/stores/player/ai_reminder_store.h"

#include <QMetaObject>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

namespace desktop::videowall {

class AiReminderStoreImpl : public AiReminderStore {
  Q_OBJECT

public:
  // The configuration is asked for once the player has stayed enlarged for configureDelay.
  AiReminderStoreImpl(const SourceId& source, AiReminderService& service, std::chrono::milliseconds configureDelay,
                      AbstractStore* parent);

  void showReminder() override;
  void confirm(bool isPositive) override;
  void update(bool playing, std::optional<Timeline::Kind> kind) override;
  bool isObjectKind(Timeline::Kind kind) const override;

private Q_SLOTS:
  void toggleConfigureTimer();
  void toggleReminderTimer();
  void onReminderTimerTimeout();
  void requestConfiguration();
  void onConfiguration(std::chrono::milliseconds ms);

private:
  bool isEnlarged() const;
  void start();
  void stop();

  SourceId m_source;
  // Held by reference: the service must outlive the store.
  AiReminderService& m_service;
  std::unique_ptr<AiReminderSubscription> m_subscription;
  QTimer m_configureTimer;
  QTimer m_reminderTimer;
  QMetaObject::Connection m_waitForConfiguration;
  // True between the service's answer and the next confirm().
  bool m_configured = false;
  bool m_enabled = false;
  std::optional<Timeline::Kind> m_kind;
  // Translated question and its activity colour; empty until a countdown ends and again after
  // stop().
  std::optional<std::pair<QString, QColor>> m_pendingReminder;
};

}  // namespace desktop::videowall
