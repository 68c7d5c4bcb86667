/*
 * Replaces the reminder and the report popup with versions that record what they are told and show
 * nothing. The reminder appends to two separate lists, so the order between a confirmation and an
 * update is not kept. The report popup holds its creation arguments in public fields and hands
 * back the last type set.
 */
#pragma once

#include "videowall/stores/player/ai_reminder_store.h"
#include "videowall/stores/player/report_store.h"

#include <optional>
#include <vector>

namespace desktop::videowall::test {

// A reminder that asks about people, vehicles and pets, and keeps what the archive store told it.
class FakeAiReminderStore : public AiReminderStore {
  Q_OBJECT

public:
  using AiReminderStore::AiReminderStore;

  void showReminder() override {}
  void confirm(bool isPositive) override { confirmations.push_back(isPositive); }
  // A call without a kind is kept as an empty optional, distinct from a call with any kind.
  void update(bool isPlaying, std::optional<Timeline::Kind> kind) override { updates.emplace_back(isPlaying, kind); }
  bool isObjectKind(Timeline::Kind kind) const override {
    return kind == Timeline::kHuman || kind == Timeline::kVehicle || kind == Timeline::kPet;
  }

  std::vector<bool> confirmations;
  std::vector<std::pair<bool, std::optional<Timeline::Kind>>> updates;
};

// A report popup that keeps its creation arguments and its type.
class FakeReportStore : public ReportStore {
  Q_OBJECT

public:
  // In each initializer the outer name is the member and the inner one the parameter.
  FakeReportStore(AbstractStore* parent, long long position, Timeline::Interval interval, Timeline::Kind kind)
      : ReportStore(parent), position(position), interval(interval), kind(kind) {}

  QString getActivityType() const override { return {}; }
  void copyTextToClipboard(const QString&) override {}
  void setReportType(ReportType::Type value) override { type = value; }
  ReportType::Type getReportType() const override { return type; }
  void sendReport() override {}
  bool isWlBuild() const override { return false; }

  long long position;
  Timeline::Interval interval;
  Timeline::Kind kind;
  // Reported by getReportType until setReportType is first called.
  ReportType::Type type = ReportType::Type::Unknown;
};

}  // namespace desktop::videowall::test
