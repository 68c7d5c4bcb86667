#include "store_context.h"

#include "abstract_store.h"
#include "videowall/services/user_settings_service/user_settings_service.h"

#include <QDebug>
#include <QQmlEngine>

#include <stdexcept>

namespace desktop::videowall {

namespace {

bool isTwelveHourClock(UserSettingsService::MeasurementSystem system) {
  return system == UserSettingsService::Imperial;
}

}  // namespace

StoreContext::StoreContext(UserSettingsService* userSettings, Application::ApplicationType type)
    : _amPm(std::make_shared<QProperty<bool>>(false)),
      _locale(std::make_shared<QProperty<QLocale>>(QLocale::system())),
      _applicationType(type) {
  VIDEOWALL_CHECK(userSettings, "User settings service is null");
  setLocale(QLocale(userSettings->locale()));
  setAmPm(isTwelveHourClock(userSettings->measurementSystem()));
  connect(userSettings, &UserSettingsService::measurementSystemChanged, this,
          [this](UserSettingsService::MeasurementSystem system) { setAmPm(isTwelveHourClock(system)); });
  connect(userSettings, &UserSettingsService::localeChanged, this,
          [this](const QString& name) { setLocale(QLocale(name)); });
}

void StoreContext::setLocale(const QLocale& locale) {
  _locale->setValue(locale);
}

void StoreContext::setAmPm(bool amPm) {
  _amPm->setValue(amPm);
}

QLocale StoreContext::locale() const {
  return _locale->value();
}

bool StoreContext::amPm() const {
  return _amPm->value();
}

Application::ApplicationType StoreContext::applicationType() const {
  return _applicationType;
}

const void* StoreContext::findFactory(const QMetaObject& iface, const std::type_info& signature) const {
  const auto found = _factories.find(&iface);
  if (found == _factories.end()) {
    return nullptr;
  }
  // Calling a factory through another argument list would be undefined behaviour.
  VIDEOWALL_CHECK(found->second.signature == std::type_index(signature),
                  "Store creation arguments do not match the factory");
  return found->second.factory.get();
}

void StoreContext::failCreation(const QMetaObject& iface) {
  qWarning() << "Failed to create store" << iface.className();
  throw std::runtime_error("Store factory not found in container");
}

void StoreContext::inheritQmlContext(QObject* store, QObject* parent) {
  // A parent without a QML context leaves the store without one.
  QQmlEngine::setContextForObject(store, QQmlEngine::contextForObject(parent));
}

}  // namespace desktop::videowall
