#pragma once

#include <QMetaObject>

namespace desktop::videowall::utils {

// Owns one Qt connection: disconnects it when replaced or destroyed.
class ScopedConnection {
public:
  ScopedConnection() = default;
  explicit ScopedConnection(QMetaObject::Connection connection);
  ~ScopedConnection();
  ScopedConnection(const ScopedConnection&) = delete;
  ScopedConnection& operator=(const ScopedConnection&) = delete;
  ScopedConnection(ScopedConnection&& other) noexcept;
  ScopedConnection& operator=(ScopedConnection&& other) noexcept;
  ScopedConnection& operator=(QMetaObject::Connection connection);

  // Whether the held connection still connects anything.
  explicit operator bool() const;
  void disconnect();

private:
  QMetaObject::Connection _connection;
};

}  // namespace desktop::videowall::utils
