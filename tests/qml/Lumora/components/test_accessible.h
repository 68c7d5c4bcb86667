#pragma once

#include <QObject>
#include <QString>

// What an assistive client sees of an item: its name, role and state, and its press action.
class TestAccessible : public QObject {
  Q_OBJECT

 public:
  Q_INVOKABLE QString name(QObject* item) const;
  Q_INVOKABLE int role(QObject* item) const;
  Q_INVOKABLE QString description(QObject* item) const;
  Q_INVOKABLE bool checkable(QObject* item) const;
  // Runs the press action as a screen reader would; false when the item offers none.
  Q_INVOKABLE bool press(QObject* item) const;
};
