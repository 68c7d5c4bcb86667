#pragma once

#include "videowall/services/settings_service/settings_service_impl.h"

#include <SQLiteCpp/Database.h>
#include <boost/property_tree/ptree.hpp>

#include <memory>
#include <string>
#include <utility>

namespace desktop::videowall::test {

// The settings database file at `path`, made when missing, as the program opens it.
inline std::shared_ptr<SQLite::Database> openSettingsDatabase(const std::string& path) {
  return std::make_shared<SQLite::Database>(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
}

// A settings service reading `db` as at a start of the program, writing each change at once so that
// a test reads on disk what a change did.
inline std::unique_ptr<SettingsServiceImpl> settingsSavedAtOnce(std::shared_ptr<SQLite::Database> db) {
  auto service = std::make_unique<SettingsServiceImpl>(std::move(db), nullptr);
  boost::property_tree::ptree configuration;
  configuration.put("settings_service.save_timeout_seconds", 0);
  service->init(configuration);
  return service;
}

}  // namespace desktop::videowall::test
