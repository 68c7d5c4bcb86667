#pragma once

#include <QString>

#ifdef TAGWELL_BUILDING
#define TAGWELL_EXPORT Q_DECL_EXPORT
#else
#define TAGWELL_EXPORT Q_DECL_IMPORT
#endif

// The process-wide logger name under which every desktop-side library logs. Both functions may run on
// any thread at any time.
TAGWELL_EXPORT void setLoggerName(const QString& loggerName);
// The returned reference stays valid, and keeps its value, until process exit: a later setLoggerName
// makes later calls return another string and leaves this one alone.
TAGWELL_EXPORT const QString& getLoggerName();
