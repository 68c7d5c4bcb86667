#pragma once

#include "videowall/application/application.h"
#include "videowall/checks/checks.h"

#include <QLocale>
#include <QMetaObject>
#include <QObject>
#include <QProperty>

#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>

namespace desktop::videowall {

class AbstractStore;
class UserSettingsService;

// How a store of interface I is made: from its parent store and the creation arguments that the
// interface fixes. It returns a new QObject child of the parent, or null when it cannot make one.
template <typename I, typename... Args>
using StoreFactory = std::function<I*(AbstractStore* parent, Args... args)>;

// What the stores of one store tree share: the factories that make stores of each interface, the
// user's locale and 12-hour-clock choice (following the user settings for the context's whole
// life), and the application type. Always held through a shared pointer.
class StoreContext : public QObject {
  Q_OBJECT

public:
  // Takes the locale and clock from userSettings now and follows its changes; does not keep it.
  StoreContext(UserSettingsService* userSettings, Application::ApplicationType type);

  // Both drop any binding and notify observers only when the value really changes.
  void setLocale(const QLocale& locale);
  void setAmPm(bool amPm);

  // Reads inside a property binding make the binding depend on the value.
  QLocale locale() const;
  bool amPm() const;
  Application::ApplicationType applicationType() const;

  // Files the factory under I's own meta-object (lookups are by exact interface, never by base
  // class) unless I already has one; an existing factory is never replaced. Args are the creation
  // arguments as the factory takes them; a factory object (a shared pointer to something callable
  // with the parent followed by Args) is called through its call operator.
  template <typename I, typename... Args, typename Factory>
  bool registerFactory(Factory&& factory) {
    using Stored = StoreFactory<I, std::decay_t<Args>...>;
    std::shared_ptr<Stored> stored;
    if constexpr (isSharedPointer<std::decay_t<Factory>>) {
      stored = std::make_shared<Stored>(
          [object = std::forward<Factory>(factory)](AbstractStore* parent, std::decay_t<Args>... args) {
            return (*object)(parent, std::move(args)...);
          });
    } else {
      stored = std::make_shared<Stored>(StoreFactory<I, Args...>(std::forward<Factory>(factory)));
    }
    return _factories.try_emplace(&I::staticMetaObject, Entry{typeid(Stored), std::move(stored)}).second;
  }

  // A new store of interface I made by its factory, with the QML context of parent (none when
  // parent has none). Throws std::runtime_error when I has no factory or the factory makes no store;
  // arguments whose types differ from the registered factory's fail the throwing check.
  template <typename I, typename... Args>
  I* createStore(AbstractStore* parent, Args&&... args) {
    using Stored = StoreFactory<I, std::decay_t<Args>...>;
    I* store = nullptr;
    if (const void* factory = findFactory(I::staticMetaObject, typeid(Stored))) {
      store = (*static_cast<const Stored*>(factory))(parent, std::forward<Args>(args)...);
    }
    if (!store) {
      failCreation(I::staticMetaObject);
    }
    inheritQmlContext(store, parent);
    return store;
  }

private:
  template <typename T>
  static constexpr bool isSharedPointer = false;
  template <typename T>
  static constexpr bool isSharedPointer<std::shared_ptr<T>> = true;

  struct Entry {
    std::type_index signature;
    std::shared_ptr<const void> factory;
  };

  // Null when iface has no factory.
  const void* findFactory(const QMetaObject& iface, const std::type_info& signature) const;
  [[noreturn]] static void failCreation(const QMetaObject& iface);
  static void inheritQmlContext(QObject* store, QObject* parent);

  std::unordered_map<const QMetaObject*, Entry> _factories;
  std::shared_ptr<QProperty<bool>> _amPm;
  std::shared_ptr<QProperty<QLocale>> _locale;
  Application::ApplicationType _applicationType;
};

}  // namespace desktop::videowall
