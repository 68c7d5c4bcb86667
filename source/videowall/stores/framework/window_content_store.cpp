#include "window_content_store.h"

namespace desktop::videowall {

QUrl WindowContentStore::componentUrl() const {
  return _componentUrl;
}

void WindowContentStore::setComponentUrl(const QUrl& value) {
  if (_componentUrl == value) {
    return;
  }
  _componentUrl = value;
  Q_EMIT componentUrlChanged(_componentUrl);
}

QString WindowContentStore::titleKey() const {
  return _titleKey;
}

void WindowContentStore::setTitleKey(const QString& value) {
  if (_titleKey == value) {
    return;
  }
  _titleKey = value;
  Q_EMIT titleKeyChanged(_titleKey);
}

}  // namespace desktop::videowall
