#pragma once

#include <QObject>

// Why a cloud subscription failed, as its errorOccurred signal reports it.
namespace Server {
Q_NAMESPACE

enum Error {
  kUnknown = 0,           // any other failure
  kNotFound = 1,          // status NOT_FOUND or a not-found failure response
  kBadRequest = 2,        // a bad-request failure response
  kPermissionDenied = 3,  // status PERMISSION_DENIED or a permission-denied failure response
};
Q_ENUM_NS(Error)

}  // namespace Server
