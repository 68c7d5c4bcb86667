#pragma once

#include "abstract_store.h"
#include "videowall/timeline/timeline_types.h"

#include <QBindable>
#include <QColor>
#include <QObjectBindableProperty>
#include <QString>

#include <optional>

namespace desktop::videowall {

// The reminder that asks the user for feedback on AI detections, a child of an archive store.
class AiReminderStore : public AbstractStore {
  Q_OBJECT
  Q_PROPERTY(QString visibility READ visibility WRITE setVisibility NOTIFY visibilityChanged BINDABLE
                 bindableVisibility FINAL)

public:
  explicit AiReminderStore(AbstractStore* parent);

  QString visibility() const;
  void setVisibility(const QString& value);
  QBindable<QString> bindableVisibility();

  Q_INVOKABLE virtual void showReminder() = 0;
  virtual void confirm(bool isPositive) = 0;
  virtual void update(bool isPlaying, std::optional<Timeline::Kind> activityKind) = 0;
  // Whether the reminder asks about activities of this kind.
  virtual bool isObjectKind(Timeline::Kind kind) const = 0;

signals:
  void visibilityChanged(const QString& value);
  void hide();
  void show(QString text, QColor color);

private:
  Q_OBJECT_BINDABLE_PROPERTY(AiReminderStore, QString, _visibility, &AiReminderStore::visibilityChanged)
};

}  // namespace desktop::videowall
