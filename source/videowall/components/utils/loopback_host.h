#pragma once

class QString;

namespace desktop::videowall {

// Whether a host name or address means this machine: "localhost" in any case, 127.0.0.0/8 or ::1.
bool isLoopbackHost(const QString& host);

}  // namespace desktop::videowall
