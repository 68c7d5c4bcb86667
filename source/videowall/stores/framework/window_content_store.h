#pragma once

#include "abstract_store.h"

#include <QString>
#include <QUrl>

namespace desktop::videowall {

// What a reusable secondary window shows: the QML view of the content and the translation key of
// the window's title.
class WindowContentStore : public AbstractStore {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("WindowContentStore is not creatable")
  Q_PROPERTY(QUrl componentUrl READ componentUrl WRITE setComponentUrl NOTIFY componentUrlChanged)
  Q_PROPERTY(QString titleKey READ titleKey WRITE setTitleKey NOTIFY titleKeyChanged)

public:
  using AbstractStore::AbstractStore;

  QUrl componentUrl() const;
  void setComponentUrl(const QUrl& value);
  QString titleKey() const;
  void setTitleKey(const QString& value);

signals:
  void componentUrlChanged(QUrl value);
  void titleKeyChanged(QString value);

private:
  QUrl _componentUrl;
  QString _titleKey;
};

}  // namespace desktop::videowall
