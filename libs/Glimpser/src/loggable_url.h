#pragma once

#include <QString>

// A preview address as the log shows it: without its query and user part, where signed addresses
// carry their secrets.
QString loggableUrl(const QString& url);
