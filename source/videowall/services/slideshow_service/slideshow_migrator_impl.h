#pragma once

#include "slideshow_migrator.h"

#include <coro_utils/scoped_cancelable.h>

#include <QHash>

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <memory>
#include <string>

struct Cambar;

namespace SQLite {
class Database;
}

namespace desktop::videowall {

class StreamCambarService;

// Reads a user's slideshows from the old slideshows and slideshow_settings tables (only reading;
// they are never changed) and keeps the channels that the space's camera bar still has.
class SlideshowMigratorImpl : public SlideshowMigrator {
public:
  using Slideshows = google::protobuf::RepeatedPtrField<orvo::desktop::videowall::v1::types::Slideshow>;
  // Old slideshows by space id.
  using Groups = QHash<std::string, Slideshows>;

  // A space whose camera bar has not arrived within spaceLoadLimit fails the attempt, which is
  // retried after retryDelay.
  SlideshowMigratorImpl(std::shared_ptr<SQLite::Database> db, StreamCambarService* cambarService, QObject* parent,
                        std::chrono::milliseconds spaceLoadLimit = std::chrono::seconds(30),
                        std::chrono::milliseconds retryDelay = std::chrono::seconds(3));

  void requestSlideshowsMigration(const std::string& userId) override;
  int migratedInterval(const std::string& userId) override;
  void cancel() override;

private:
  bool initDB();
  Groups migratedSlideshows(const std::string& userId);
  boost::asio::awaitable<void> handleMigration(std::string userId);
  boost::asio::awaitable<Slideshows> getValidSlideshows(const Groups& groups);
  orvo::desktop::videowall::v1::types::Slideshow validatedSlideshow(
      const orvo::desktop::videowall::v1::types::Slideshow& slideshow, const Cambar& cambar);

  std::shared_ptr<SQLite::Database> _db;
  bool _tablesFound = false;
  CoroUtils::ScopedCancelable _migration;
  StreamCambarService* _cambarService;
  std::chrono::milliseconds _spaceLoadLimit;
  std::chrono::milliseconds _retryDelay;
};

}  // namespace desktop::videowall
