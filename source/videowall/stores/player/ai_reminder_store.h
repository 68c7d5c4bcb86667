#pragma once

#include "videowall/stores/framework/abstract_store.h"
#include "videowall/timeline/timeline_types.h"

#include <QBindable>
#include <QColor>
#include <QObjectBindableProperty>
#include <QString>

#include <optional>

namespace desktop::videowall {

// The question whether an archive player's object detection was right, as the player's controls
// see it: they bind the player's visibility, show the question on show() and hide it on hide().
class AiReminderStore : public AbstractStore {
  Q_OBJECT
  Q_PROPERTY(QString visibility READ visibility WRITE setVisibility NOTIFY visibilityChanged BINDABLE
                 bindableVisibility FINAL)

public:
  using AbstractStore::AbstractStore;

  // "windowed", "expanded" or "fullscreen".
  QString visibility() const { return _visibility.value(); }
  void setVisibility(const QString& value) { _visibility.setValue(value); }
  QBindable<QString> bindableVisibility() { return &_visibility; }

  // Shows a question that came while the controls were hidden.
  Q_INVOKABLE virtual void showReminder() = 0;
  // The user's answer: the question goes and the cloud hears the answer.
  virtual void confirm(bool isPositive) = 0;
  // Whether the archive plays and the kind of the activity under the playhead, if any.
  virtual void update(bool playing, std::optional<Timeline::Kind> kind) = 0;
  // Vehicles, pets and humans: the kinds the question is asked about.
  virtual bool isObjectKind(Timeline::Kind kind) const = 0;

Q_SIGNALS:
  void visibilityChanged(QString value);
  void show(QString text, QColor color);
  void hide();

private:
  Q_OBJECT_BINDABLE_PROPERTY(AiReminderStore, QString, _visibility, &AiReminderStore::visibilityChanged)
};

}  // namespace desktop::videowall
