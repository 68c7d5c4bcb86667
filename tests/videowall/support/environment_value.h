#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace desktop::videowall::test {

// Sets an environment variable (or removes it, for nullopt) for the object's life and puts the old value back.
class EnvironmentValue {
public:
  EnvironmentValue(const char* name, std::optional<QByteArray> value)
      : _name(name), _previous(qgetenv(name)), _hadValue(qEnvironmentVariableIsSet(name)) {
    set(std::move(value));
  }
  ~EnvironmentValue() {
    if (_hadValue) {
      qputenv(_name, _previous);
    } else {
      qunsetenv(_name);
    }
  }
  EnvironmentValue(const EnvironmentValue&) = delete;
  EnvironmentValue& operator=(const EnvironmentValue&) = delete;

  void set(std::optional<QByteArray> value) {
    if (value) {
      qputenv(_name, *value);
    } else {
      qunsetenv(_name);
    }
  }

private:
  const char* _name;
  QByteArray _previous;
  bool _hadValue;
};

}  // namespace desktop::videowall::test
