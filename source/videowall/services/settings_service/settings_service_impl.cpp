#include "settings_service_impl.h"

#include "merge_stored_settings.h"
#include "settings_row.h"

#include "orvo/desktop/videowall/v1/settings/settings.pb.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QLockFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QTimer>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/util/delimited_message_util.h>
#include <google/protobuf/util/message_differencer.h>
#include <sqlite3.h>

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>

namespace desktop::videowall {

namespace {

Q_LOGGING_CATEGORY(lcSettings, "settings_service")

using orvo::desktop::videowall::v1::settings::PersistedSettings;
using orvo::desktop::videowall::v1::settings::PersistedUI;

constexpr auto kRowId = "persisted_settings";
constexpr auto kUnreadablePrefix = "persisted_settings_unreadable_";

// Beside the database file: the settings a session's last save could not store.
constexpr auto kKeptSuffix = ".unsaved";
// Beside that file: held while an instance writes or removes it.
constexpr auto kKeptLockSuffix = ".lock";

// A legacy size column: positive and representable, else the row is not converted.
bool isDimension(std::int64_t value) {
  return value > 0 && value <= std::numeric_limits<std::uint32_t>::max();
}

}  // namespace

SettingsServiceImpl::SettingsServiceImpl(std::shared_ptr<SQLite::Database> db, QObject* parent)
    : SettingsService(parent),
      _db(std::move(db)),
      _savedSettings(std::make_unique<PersistedSettings>()),
      _settings(std::make_unique<PersistedSettings>()),
      _saveTimer(new QTimer(this)) {
  connect(_saveTimer, &QTimer::timeout, this, &SettingsServiceImpl::save);
}

SettingsServiceImpl::~SettingsServiceImpl() = default;

void SettingsServiceImpl::init(const boost::property_tree::ptree& configuration) {
  const auto seconds = configuration.get<int>("settings_service.save_timeout_seconds");
  if (seconds > 0) {
    const auto period = std::min<std::int64_t>(std::int64_t{seconds} * 1000, std::numeric_limits<int>::max());
    _saveTimer->setInterval(std::chrono::milliseconds(period));
    _saveTimer->start();
  }

  try {
    load();
  } catch (const std::exception& e) {
    qCCritical(lcSettings) << "exception" << e.what();
    // Each save reads the stored row again before it writes: what it holds is kept beside this
    // session's changes.
    qCCritical(lcSettings) << "The settings could not be loaded: the session starts without them";
    setTrouble(Trouble::NotRead);
    return;
  }
  try {
    migrate();
  } catch (const std::exception& e) {
    qCCritical(lcSettings) << "exception" << e.what();
  }
}

void SettingsServiceImpl::shutdown() {
  save();
  if (_trouble == Trouble::NotSaved) {
    keepUnsaved();
  }
}

PersistedSettings* SettingsServiceImpl::persistedSettings() {
  return _settings.get();
}

const PersistedSettings* SettingsServiceImpl::persistedSettings() const {
  return _settings.get();
}

void SettingsServiceImpl::save() {
  if (store()) {
    if (_trouble == Trouble::NotSaved) {
      setTrouble(Trouble::None);
    }
    if (_keptTakenIn) {
      removeKept();
    }
  } else {
    setTrouble(Trouble::NotSaved);
  }
  if (std::exchange(_takenIn, false)) {
    Q_EMIT storedChangesTakenIn();
  }
}

SettingsService::Trouble SettingsServiceImpl::trouble() const {
  return _trouble;
}

void SettingsServiceImpl::setTrouble(Trouble trouble) {
  if (trouble == _trouble) {
    return;
  }
  _trouble = trouble;
  Q_EMIT troubleChanged();
}

bool SettingsServiceImpl::tableExists(const std::string& name) const {
  SQLite::Statement query(*_db, "SELECT name FROM sqlite_master WHERE type='table' AND name=?");
  query.bind(1, name);
  return query.executeStep();
}

void SettingsServiceImpl::load() {
  _dataVersion = dataVersion();
  const StoredRow row = readStoredRow(*_settings);
  _knewRow = row == StoredRow::Absent || row == StoredRow::Read;
  if (row != StoredRow::Absent) {
    if (row != StoredRow::Read) {
      setTrouble(Trouble::NotRead);
    }
    // Where the archive was is never carried over a restart; cleared before the copy, so the clearing
    // alone is no change to save. It is this run's change all the same: the next save's merge starts
    // from the row as read and writes it cleared.
    PersistedUI& ui = *_settings->mutable_ui();
    if (ui.has_archive_position()) {
      _clearedArchivePosition.reset(ui.release_archive_position());
    }
    *_savedSettings = *_settings;
  }
  takeInKept(row);
}

QString SettingsServiceImpl::databasePath() const {
  const char* file = sqlite3_db_filename(_db->getHandle(), "main");
  return file == nullptr ? QString() : QString::fromUtf8(file);
}

QString SettingsServiceImpl::keptPath() const {
  const QString database = databasePath();
  return database.isEmpty() ? QString() : database + QLatin1StringView(kKeptSuffix);
}

bool SettingsServiceImpl::parseKept(const QByteArray& bytes, PersistedSettings& before, PersistedSettings& kept) {
  google::protobuf::io::ArrayInputStream in(bytes.constData(), static_cast<int>(bytes.size()));
  return google::protobuf::util::ParseDelimitedFromZeroCopyStream(&before, &in, nullptr) &&
         google::protobuf::util::ParseDelimitedFromZeroCopyStream(&kept, &in, nullptr);
}

void SettingsServiceImpl::keepUnsaved() {
  const QString path = keptPath();
  // Kept only beside a plain database file: what is kept is no less protected than the file is.
  QFile database(databasePath());
  const bool plain = !path.isEmpty() && database.open(QIODevice::ReadOnly) &&
                     database.read(16) == QByteArray("SQLite format 3\0", 16);
  // Another instance ending at the same time keeps its settings in the same file: one at a time, each
  // adding to what the one before kept.
  QLockFile lock(path + QLatin1StringView(kKeptLockSuffix));
  const bool locked = plain && lock.tryLock(kDatabaseBusyTimeoutMs);
  PersistedSettings keeping = *_settings;
  if (QFile earlier(path); locked && earlier.exists()) {
    // Unless it is the one this run took in (already in the live message), its changes join this run's.
    const QByteArray bytes = earlier.open(QIODevice::ReadOnly) ? earlier.readAll() : QByteArray();
    PersistedSettings earlierBefore;
    PersistedSettings earlierKept;
    if (bytes != _keptTakenIn && parseKept(bytes, earlierBefore, earlierKept)) {
      mergeStoredSettings(earlierBefore, earlierKept, true, true, keeping);
    } else if (bytes != _keptTakenIn) {
      qCCritical(lcSettings) << "The settings kept at an earlier end cannot be read and are replaced:" << path;
    }
  }
  std::string bytes;
  bool serialized = false;
  {
    google::protobuf::io::StringOutputStream out(&bytes);
    PersistedSettings scratch;
    serialized = google::protobuf::util::SerializeDelimitedToZeroCopyStream(readBase(scratch), &out) &&
                 google::protobuf::util::SerializeDelimitedToZeroCopyStream(keeping, &out);
  }
  QSaveFile file(path);
  // Only the user may read it, from before anything is written.
  const bool kept = locked && serialized && file.open(QIODevice::WriteOnly) &&
                    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                    file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size()) &&
                    file.commit();
  if (kept) {
    qCCritical(lcSettings) << "The settings could not be stored: kept in" << path << "until the next start";
  } else {
    qCCritical(lcSettings) << "The settings changed in this session could not be stored and are lost";
  }
}

void SettingsServiceImpl::takeInKept(StoredRow row) {
  const QString path = keptPath();
  if (path.isEmpty() || !QFile::exists(path)) {
    return;
  }
  QFile file(path);
  PersistedSettings before;
  PersistedSettings kept;
  QByteArray bytes;
  if (!file.open(QIODevice::ReadOnly) || !parseKept(bytes = file.readAll(), before, kept)) {
    // Left in place: nothing of it is lost by this start.
    qCCritical(lcSettings) << "The settings kept at the last end cannot be read:" << path;
    return;
  }
  // The last session's changes over what it had read, beside what others stored since (a row gone
  // since removed nothing of it).
  if (row != StoredRow::Absent) {
    PersistedSettings scratch;
    mergeStoredSettings(before, readBase(scratch), row == StoredRow::Read, true, kept);
  }
  kept.mutable_ui()->clear_archive_position();
  *_settings = std::move(kept);
  _keptTakenIn = std::move(bytes);
  qCInfo(lcSettings) << "The settings kept at the last end are taken in from" << path;
}

void SettingsServiceImpl::removeKept() {
  const QString path = keptPath();
  // Not while another instance ending keeps its settings there.
  QLockFile lock(path + QLatin1StringView(kKeptLockSuffix));
  if (!lock.tryLock(kDatabaseBusyTimeoutMs)) {
    return;
  }
  QFile file(path);
  // Another instance that ended since may have kept its own settings there: those stay.
  const bool same = file.open(QIODevice::ReadOnly) && file.readAll() == *_keptTakenIn;
  file.close();
  _keptTakenIn.reset();
  if (same && !QFile::remove(path)) {
    qCCritical(lcSettings) << "The settings kept at the last end could not be removed:" << path;
  }
}

const PersistedSettings& SettingsServiceImpl::readBase(PersistedSettings& scratch) const {
  if (!_clearedArchivePosition) {
    return *_savedSettings;
  }
  scratch = *_savedSettings;
  *scratch.mutable_ui()->mutable_archive_position() = *_clearedArchivePosition;
  return scratch;
}

SettingsServiceImpl::StoredRow SettingsServiceImpl::readStoredRow(PersistedSettings& settings) {
  _db->exec("CREATE TABLE IF NOT EXISTS settings_service (id TEXT, data BLOB, PRIMARY KEY (id))");
  SQLite::Statement query(*_db, "SELECT data FROM settings_service WHERE id = ?");
  query.bind(1, kRowId);
  if (!query.executeStep()) {
    return StoredRow::Absent;
  }
  const SQLite::Column data = query.getColumn(0);
  const RowContent content = parseSettingsRow(data.getBlob(), data.getBytes(), settings);
  if (content == RowContent::Whole) {
    return StoredRow::Read;
  }
  qCCritical(lcSettings) << "Failed to parse settings_service table";
  // The next write would replace the row and lose what could not be read with it: the row is kept
  // under an id of its own first (an exception here leaves it in place, unwritten).
  const std::string unreadable(static_cast<const char*>(data.getBlob()), static_cast<size_t>(data.getBytes()));
  query.reset();
  keepUnreadable(unreadable);
  if (content == RowContent::Part) {
    qCCritical(lcSettings) << "Only a part of the stored settings could be read";
    return StoredRow::Part;
  }
  return StoredRow::Unreadable;
}

void SettingsServiceImpl::keepUnreadable(const std::string& bytes) {
  // A start that changes nothing leaves the row as it was: kept once, not once per start.
  SQLite::Statement kept(*_db,
                         "SELECT id FROM settings_service WHERE substr(id, 1, length(?1)) = ?1 AND data = ?2");
  kept.bind(1, kUnreadablePrefix);
  kept.bind(2, bytes.data(), static_cast<int>(bytes.size()));
  if (kept.executeStep()) {
    qCCritical(lcSettings) << "Unreadable settings already kept as"
                           << QString::fromStdString(kept.getColumn(0).getString());
    return;
  }
  // Appended in place: GCC 14 at -O2 (the release build) mistakes the temporary of string + literal for an
  // out-of-bounds copy.
  std::string id = kUnreadablePrefix;
  id.append(std::to_string(QDateTime::currentMSecsSinceEpoch()));
  SQLite::Statement insert(*_db, "INSERT OR REPLACE INTO settings_service (id, data) VALUES (?, ?)");
  insert.bind(1, id);
  insert.bind(2, bytes.data(), static_cast<int>(bytes.size()));
  insert.exec();
  qCCritical(lcSettings) << "Unreadable settings kept as" << QString::fromStdString(id);
}

std::int64_t SettingsServiceImpl::dataVersion() const {
  return _db->execAndGet("PRAGMA data_version").getInt64();
}

void SettingsServiceImpl::takeInStoredRow() {
  PersistedSettings stored;
  const StoredRow row = readStoredRow(stored);
  if (row != StoredRow::Read && row != StoredRow::Part) {
    return;
  }
  PersistedSettings scratch;
  _takenIn = mergeStoredSettings(readBase(scratch), stored, row == StoredRow::Read, _knewRow, *_settings) || _takenIn;
  _clearedArchivePosition.reset();
  // Should a write fail, the live message differs from the row just read by this instance's own changes
  // alone.
  *_savedSettings = std::move(stored);
  _knewRow = row == StoredRow::Read;
}

bool SettingsServiceImpl::store() {
  if (google::protobuf::util::MessageDifferencer::Equals(*_savedSettings, *_settings)) {
    // Nothing of this instance's own to write: what another instance stored meanwhile is taken in all
    // the same, so that what this one shows is not older than the file.
    try {
      const std::int64_t version = dataVersion();
      if (version == _dataVersion) {
        return true;
      }
      takeInStoredRow();
      // Only once the row was read: a failed read is tried again at the next save.
      _dataVersion = version;
    } catch (const std::exception& e) {
      qCCritical(lcSettings) << "exception" << e.what();
      return true;
    }
    if (google::protobuf::util::MessageDifferencer::Equals(*_savedSettings, *_settings)) {
      return true;
    }
  }
  qCInfo(lcSettings) << "saving...";
  try {
    // Another instance on the same file may have stored its own changes since this one last read or
    // wrote the row (or this one could not read it at its start): in one write transaction the row is
    // read, what the other changed is taken into the live message and only then is it written, so
    // that an entry this instance did not change is never written back in an older form. Within the
    // legacy conversion's transaction there is one already.
    std::optional<SQLite::Transaction> transaction;
    if (sqlite3_get_autocommit(_db->getHandle()) != 0) {
      transaction.emplace(*_db, SQLite::TransactionBehavior::IMMEDIATE);
    }
    takeInStoredRow();
    std::string bytes;
    if (!serializeSettingsRow(*_settings, bytes) || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
      qCCritical(lcSettings) << "Failed to serialize settings to string for saving";
      return false;
    }
    SQLite::Statement insert(*_db, "INSERT OR REPLACE INTO settings_service (id, data) VALUES (?, ?)");
    insert.bind(1, kRowId);
    insert.bind(2, bytes.data(), static_cast<int>(bytes.size()));
    insert.exec();
    if (transaction) {
      transaction->commit();
    }
    *_savedSettings = *_settings;
    _knewRow = true;
    return true;
  } catch (const std::exception& e) {
    qCCritical(lcSettings) << "exception" << e.what();
    return false;
  }
}

void SettingsServiceImpl::migrate() {
  // Read through the const view: a start without legacy tables leaves the message untouched.
  const PersistedUI& current = _settings->ui();
  bool converted = false;

  if (current.screenshot_save_path().empty() && tableExists("common_settings")) {
    SQLite::Statement query(*_db, "SELECT setting_value FROM common_settings WHERE setting_field=?");
    query.bind(1, "screenshot_save_path");
    if (query.executeStep()) {
      _settings->mutable_ui()->set_screenshot_save_path(query.getColumn(0).getString());
    }
    converted = true;
  }

  if (current.player_settings().empty() && tableExists("channel_resolution") && tableExists("channel_source")) {
    PersistedUI& ui = *_settings->mutable_ui();
    SQLite::Statement resolutions(*_db, "SELECT * FROM channel_resolution");
    while (resolutions.executeStep()) {
      const std::string videoEdgeId = resolutions.getColumn(0).getString();
      const std::string channelId = resolutions.getColumn(1).getString();
      const std::int64_t width = resolutions.getColumn(2).getInt64();
      const std::int64_t height = resolutions.getColumn(3).getInt64();
      if (videoEdgeId.empty() || channelId.empty() || !isDimension(width) || !isDimension(height)) {
        continue;
      }
      auto* player = ui.add_player_settings();
      player->set_video_edge_id(videoEdgeId);
      player->set_channel_id(channelId);
      player->set_main_stream_width(static_cast<std::uint32_t>(width));
      player->set_main_stream_height(static_cast<std::uint32_t>(height));
    }

    SQLite::Statement sources(*_db, "SELECT * FROM channel_source");
    while (sources.executeStep()) {
      const std::string videoEdgeId = sources.getColumn(0).getString();
      const std::string channelId = sources.getColumn(1).getString();
      const std::string sourceVideoEdgeId = sources.getColumn(2).getString();
      const std::string sourceChannelId = sources.getColumn(3).getString();
      if (videoEdgeId.empty() || channelId.empty() || sourceVideoEdgeId.empty() || sourceChannelId.empty()) {
        continue;
      }
      PersistedUI::PlayerSettings* player = nullptr;
      for (auto& candidate : *ui.mutable_player_settings()) {
        if (candidate.video_edge_id() == videoEdgeId && candidate.channel_id() == channelId) {
          player = &candidate;
          break;
        }
      }
      if (player == nullptr) {
        player = ui.add_player_settings();
        player->set_video_edge_id(videoEdgeId);
        player->set_channel_id(channelId);
      }
      player->set_source_video_edge_id(sourceVideoEdgeId);
      player->set_source_channel_id(sourceChannelId);
    }
    converted = true;
  }

  if (!converted) {
    return;
  }
  SQLite::Transaction transaction(*_db);
  _db->exec(
      "DROP TABLE IF EXISTS common_settings;DROP TABLE IF EXISTS channel_resolution;"
      "DROP TABLE IF EXISTS channel_source;DROP TABLE IF EXISTS user_window_settings");
  // The old tables go only together with the stored conversion: otherwise the transaction rolls
  // back and the next start converts them again.
  if (!store()) {
    throw std::runtime_error("the converted settings were not stored; the legacy tables are kept");
  }
  transaction.commit();
}

}  // namespace desktop::videowall
