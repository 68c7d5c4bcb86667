/*
 * Reads a user's stored slideshows from SQLite, checks their channels against the camera bar of
 * each space and emits the surviving ones as protobuf messages. The database is read once per
 * request into groups keyed by space id; the checking pass then runs over those groups and is
 * repeated when it throws. Both the slideshow read and the interval read go through initDB first,
 * which remembers a successful table check. Checking suspends while a space's camera bar loads, so
 * the result arrives later through a signal.
 */
#include "slideshow_migrator_impl.h"

#include "videowall/model/slideshow_rules.h"
#include "videowall/services/stream_cambar_service/stream_cambar_service.h"

#include <coro_utils/spawn.h>
#include <qt_asio/executor.h>
#include <qt_asio/sleep.h>
#include <qt_asio/wait_for_signal.h>

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <chrono>
#include <exception>
#include <stdexcept>

namespace desktop::videowall {

namespace {

using orvo::desktop::videowall::v1::types::Slideshow;
using SlideshowLayout = Slideshow::SlideshowLayout;

// Bounds the checking passes only; the database is not read again between them.
constexpr int kAttempts = 5;

// The query has to return a row exactly when the table exists, since the first step's result is
// the answer.
bool tableExists(SQLite::Database& db, const char* query) {
  SQLite::Statement statement(db, query);
  return statement.executeStep();
}

}  // namespace

// The database may be null, in which case initDB refuses and callers get defaults. The camera bar
// service is dereferenced without a check once there is a group to validate. The load limit
// applies to each wait for a space, the retry delay to each failed attempt.
SlideshowMigratorImpl::SlideshowMigratorImpl(std::shared_ptr<SQLite::Database> db, StreamCambarService* cambarService,
                                             QObject* parent, std::chrono::milliseconds spaceLoadLimit,
                                             std::chrono::milliseconds retryDelay)
    : SlideshowMigrator(parent),
      _db(std::move(db)),
      _cambarService(cambarService),
      _spaceLoadLimit(spaceLoadLimit),
      _retryDelay(retryDelay) {}

void SlideshowMigratorImpl::requestSlideshowsMigration(const std::string& userId) {
  _migration = CoroUtils::spawn(QtAsio::Executor<true>(this), handleMigration(userId));
}

void SlideshowMigratorImpl::cancel() {
  _migration.cancel();
}

// Requires both tables, even for a caller that reads just one of them. Only success is remembered:
// after a missing table or an exception the next call checks again.
bool SlideshowMigratorImpl::initDB() {
  if (_tablesFound) {
    return true;
  }
  if (!_db) {
    qCritical() << "DB is not initialized";
    return false;
  }
  try {
    if (!tableExists(*_db, "SELECT name FROM sqlite_master WHERE type='table' AND name='slideshows'")) {
      qDebug() << "Slideshows table doesn't exist, migration skipped";
      return false;
    }
    if (!tableExists(*_db, "SELECT name FROM sqlite_master WHERE type='table' AND name='slideshow_settings'")) {
      qDebug() << "Slideshow settings table doesn't exist, migration skipped";
      return false;
    }
  } catch (const std::exception& e) {
    qCritical() << e.what();
    return false;
  }
  _tablesFound = true;
  return true;
}

// A missing table, a user without a row and a database error all end in the default interval.
int SlideshowMigratorImpl::migratedInterval(const std::string& userId) {
  if (!initDB()) {
    return model::kDefaultSlideIntervalSeconds;
  }
  try {
    SQLite::Statement query(*_db, "SELECT interval FROM slideshow_settings WHERE user_id=?");
    query.bind(1, userId);
    if (query.executeStep()) {
      return model::slideIntervalSeconds(query.getColumn(0).getInt64());
    }
  } catch (const std::exception& e) {
    qCritical() << e.what();
  }
  return model::kDefaultSlideIntervalSeconds;
}

// Builds one group per space id, so that checking needs one camera bar per group. An exception at
// any row discards the groups already built and returns an empty result, which handleMigration
// treats as nothing to migrate.
SlideshowMigratorImpl::Groups SlideshowMigratorImpl::migratedSlideshows(const std::string& userId) {
  if (!initDB()) {
    return {};
  }
  Groups groups;
  try {
    SQLite::Statement query(*_db, "SELECT id, space_id, name, tabs FROM slideshows WHERE user_id=? ORDER BY space_id");
    query.bind(1, userId);
    while (query.executeStep()) {
      const std::string id = query.getColumn(0).getString();
      const std::string spaceId = query.getColumn(1).getString();
      // The space id is the group key and later selects the camera bar, so a row without one
      // cannot be checked.
      if (spaceId.empty()) {
        qWarning() << "Slideshow with ID" << id.c_str() << "has empty space ID and will be skipped";
        continue;
      }
      Slideshow* slideshow = groups[spaceId].Add();
      slideshow->set_id(id);
      slideshow->set_name(query.getColumn(2).getString());
      const std::string tabs = query.getColumn(3).getString();
      const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(tabs));
      // The slideshow is already in its group at this point; it stays there without layouts and
      // getValidSlideshows drops it.
      if (!document.isArray()) {
        qCritical() << "tabs should be an array";
        continue;
      }
      // For example,
      // [{"type":"channel","edgeId":"e1","channelGuid":"c1"},{"type":"layout","id":"t1"}] gives a
      // channel layout followed by a tab layout. An entry of another type leaves a layout with
      // neither set, which validatedSlideshow skips.
      for (const QJsonValue& value : document.array()) {
        const QJsonObject entry = value.toObject();
        const QString type = entry.value("type").toString();
        SlideshowLayout* layout = slideshow->add_layouts();
        if (type == QStringLiteral("channel")) {
          auto* channel = layout->mutable_channel();
          channel->set_video_edge_id(entry.value("edgeId").toString().toStdString());
          channel->set_channel_id(entry.value("channelGuid").toString().toStdString());
          channel->set_space_id(spaceId);
        } else if (type == QStringLiteral("layout")) {
          layout->set_tab_id(entry.value("id").toString().toStdString());
        }
      }
    }
  } catch (const std::exception& e) {
    qCritical() << e.what();
    return {};
  }
  return groups;
}

// The user id is taken by value because the coroutine may outlive the caller's string. The groups
// live in this frame, so the reference passed to getValidSlideshows stays valid while it is
// suspended.
boost::asio::awaitable<void> SlideshowMigratorImpl::handleMigration(std::string userId) {
  const Groups groups = migratedSlideshows(userId);
  if (groups.isEmpty()) {
    qInfo() << "No slideshows to migrate found";
    Q_EMIT migrationCompleted({});
    co_return;
  }
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    try {
      Slideshows valid = co_await getValidSlideshows(groups);
      if (valid.empty()) {
        qInfo() << "No valid slideshows to migrate found";
      }
      // An empty result is still a completed migration; only exceptions lead to another attempt.
      Q_EMIT migrationCompleted(valid);
      co_return;
    } catch (const std::exception& e) {
      // The cast drops fractions: a delay of 1500 ms is logged as 1.
      qWarning() << "Migration failed:" << e.what() << "Retrying in"
                 << std::chrono::duration_cast<std::chrono::seconds>(_retryDelay).count() << "second";
    }
    // Waits outside the handler because co_await is not allowed inside a catch block. The delay
    // also follows the last attempt, so five failures mean five delays before migrationFailed.
    co_await QtAsio::sleep(_retryDelay);
  }
  Q_EMIT migrationFailed();
}

// Collects into a local result, so a space that fails to load discards the whole pass and no
// partial list is emitted.
boost::asio::awaitable<SlideshowMigratorImpl::Slideshows> SlideshowMigratorImpl::getValidSlideshows(
    const Groups& groups) {
  Slideshows result;
  std::shared_ptr<CamBarSubscription> subscription;
  for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
    const QString spaceId = QString::fromStdString(group.key());
    if (!subscription || subscription->spaceId() != spaceId) {
      // Lets go of the previous space's subscription before asking for the next one.
      subscription.reset();
      subscription = _cambarService->subscribe(spaceId);
    }
    if (subscription->isLoading()) {
      // A camera bar that never arrives fails this attempt instead of stalling the migration.
      using namespace boost::asio::experimental::awaitable_operators;
      co_await (QtAsio::waitForSignal(subscription.get(), &CamBarSubscription::updated, boost::asio::use_awaitable) ||
                QtAsio::sleep(_spaceLoadLimit));
      // Either the signal or the timer may have ended the wait, so the loading state decides, not
      // which of them finished.
      if (subscription->isLoading()) {
        throw std::runtime_error("camera bar of space " + group.key() + " did not load");
      }
    }
    const Cambar cambar = subscription->getCambar();
    for (const Slideshow& slideshow : group.value()) {
      Slideshow valid = validatedSlideshow(slideshow, cambar);
      if (valid.layouts().empty()) {
        qDebug() << "Slideshow" << slideshow.id().c_str() << "has no layouts and will be skipped";
        continue;
      }
      // A slideshow "Lobby" from space "HQ" becomes "Lobby (HQ)"; without a space name it keeps
      // its own.
      if (!cambar.spaceName.isEmpty()) {
        valid.set_name(valid.name() + " (" + cambar.spaceName.toStdString() + ")");
      }
      *result.Add() = std::move(valid);
    }
  }
  co_return result;
}

// Copies id and name and keeps the order of the layouts that pass. The result may have no layouts;
// the caller has to test for that.
Slideshow SlideshowMigratorImpl::validatedSlideshow(const Slideshow& slideshow, const Cambar& cambar) {
  Slideshow result;
  result.set_id(slideshow.id());
  result.set_name(slideshow.name());
  for (const SlideshowLayout& layout : slideshow.layouts()) {
    // Tab layouts are kept without a lookup, as only channels are compared with the camera bar.
    if (layout.has_tab_id()) {
      *result.add_layouts() = layout;
      continue;
    }
    if (!layout.has_channel()) {
      continue;
    }
    const auto& channel = layout.channel();
    const Cambar::Channel* found = nullptr;
    // A field missing from the stored JSON arrives here as an empty string, and such a channel
    // counts as not found.
    if (!channel.video_edge_id().empty() && !channel.channel_id().empty() && !channel.space_id().empty()) {
      const QString edgeId = QString::fromStdString(channel.video_edge_id());
      const QString channelId = QString::fromStdString(channel.channel_id());
      const auto edge = std::find_if(cambar.videoEdges.begin(), cambar.videoEdges.end(),
                                     [&](const Cambar::VideoEdge& candidate) { return candidate.id == edgeId; });
      if (edge != cambar.videoEdges.end()) {
        const auto match = std::find_if(edge->channels.begin(), edge->channels.end(),
                                        [&](const Cambar::Channel& candidate) { return candidate.id == channelId; });
        if (match != edge->channels.end()) {
          // Points into the caller's camera bar, which outlives this call.
          found = &*match;
        }
      }
    }
    if (found == nullptr) {
      qDebug() << "Channel layout in slideshow" << slideshow.id().c_str() << "is invalid and will be skipped";
      continue;
    }
    // The stored ids are copied before the names are set, since the assignment replaces the whole
    // message.
    auto* kept = result.add_layouts()->mutable_channel();
    *kept = channel;
    kept->set_channel_name(found->name.toStdString());
    kept->set_space_name(cambar.spaceName.toStdString());
  }
  return result;
}

}  // namespace desktop::videowall
