/*
 * Keeps at most one connection per object, and moving it empties the source, so that exactly one
 * owner disconnects it.
 */
#include "scoped_connection.h"

#include <QObject>

#include <utility>

namespace desktop::videowall::utils {

ScopedConnection::ScopedConnection(QMetaObject::Connection connection) : _connection(std::move(connection)) {}

ScopedConnection::~ScopedConnection() {
  disconnect();
}

ScopedConnection::ScopedConnection(ScopedConnection&& other) noexcept
    : _connection(std::exchange(other._connection, QMetaObject::Connection())) {}

ScopedConnection& ScopedConnection::operator=(ScopedConnection&& other) noexcept {
  // Without this test, assigning an object to itself would cut its own connection.
  if (this != &other) {
    disconnect();
    _connection = std::exchange(other._connection, QMetaObject::Connection());
  }
  return *this;
}

// The new connection already exists when the old one is cut.
ScopedConnection& ScopedConnection::operator=(QMetaObject::Connection connection) {
  disconnect();
  _connection = std::move(connection);
  return *this;
}

ScopedConnection::operator bool() const {
  return static_cast<bool>(_connection);
}

void ScopedConnection::disconnect() {
  if (_connection) {
    QObject::disconnect(_connection);
  }
  // Resetting the handle makes a repeated call, such as the destructor's, do nothing.
  _connection = QMetaObject::Connection();
}

}  // namespace desktop::videowall::utils
