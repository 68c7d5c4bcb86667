#include "videowall/services/settings_service/settings_service_impl.h"
#include "support/test_paths.h"
#include "videowall/support/qt_message_capture.h"

#include "orvo/desktop/videowall/v1/settings/settings.pb.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <QFile>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <boost/property_tree/ptree.hpp>

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/unknown_field_set.h>
#include <google/protobuf/util/message_differencer.h>
#include <google/protobuf/wire_format_lite.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace desktop::videowall::test {
namespace {

using orvo::desktop::videowall::v1::settings::PersistedSettings;
using orvo::desktop::videowall::v1::settings::PersistedUI;

constexpr auto kMessageType = "orvo.desktop.videowall.v1.settings.PersistedSettings";

// Runs a program with the given input; its standard output, or nullopt when it fails.
std::optional<QByteArray> run(const QString& program, const QStringList& arguments, const QByteArray& input = {},
                              bool mustSucceed = true) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForStarted(30000)) {
    return std::nullopt;
  }
  process.write(input);
  process.closeWriteChannel();
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    if (mustSucceed) {
      ADD_FAILURE() << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    }
    return std::nullopt;
  }
  return process.readAllStandardOutput();
}

class SettingsServiceImplTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "settings_service_impl_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) {
      new QCoreApplication(argc, argv);
    }
  }

  void SetUp() override {
    ASSERT_TRUE(_folder.isValid());
    _path = _folder.filePath("videowall_settings.db3");
  }

  // A connection as the program opens it.
  std::shared_ptr<SQLite::Database> open() {
    return std::make_shared<SQLite::Database>(_path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                                              SettingsServiceImpl::kDatabaseBusyTimeoutMs);
  }

  static boost::property_tree::ptree configuration(int saveSeconds) {
    boost::property_tree::ptree tree;
    tree.put("settings_service.save_timeout_seconds", saveSeconds);
    return tree;
  }

  // A service on a freshly opened connection to the test's database file, initialised.
  std::unique_ptr<SettingsServiceImpl> start(int saveSeconds = 0) {
    auto service = std::make_unique<SettingsServiceImpl>(open(), nullptr);
    service->init(configuration(saveSeconds));
    return service;
  }

  // A service started while another connection holds the database file, for a second or through the
  // start.
  std::unique_ptr<SettingsServiceImpl> startWhileLocked(bool releasedAfterASecond) {
    std::promise<void> locked;
    std::promise<void> release;
    std::thread holder([&, path = _path.toStdString()] {
      SQLite::Database other(path, SQLite::OPEN_READWRITE);
      other.exec("BEGIN EXCLUSIVE");
      locked.set_value();
      if (releasedAfterASecond) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
      } else {
        release.get_future().wait();
      }
      other.exec("COMMIT");
    });
    locked.get_future().wait();
    auto service = start();
    if (!releasedAfterASecond) {
      release.set_value();
    }
    holder.join();
    return service;
  }

  // Runs act while another connection holds the database file's write lock, as another instance's
  // save does, and lets it go after.
  template <typename Act>
  void whileAnotherWriterHoldsTheFile(Act act) {
    std::promise<void> locked;
    std::promise<void> release;
    std::thread holder([&, path = _path.toStdString()] {
      SQLite::Database writer(path, SQLite::OPEN_READWRITE);
      writer.exec("BEGIN IMMEDIATE");
      locked.set_value();
      release.get_future().wait();
      writer.exec("ROLLBACK");
    });
    locked.get_future().wait();
    act();
    release.set_value();
    holder.join();
  }

  // The sqlcipher program as an independent reader of the database file.
  QByteArray sqlcipher(const QString& sql) {
    const auto output = run("sqlcipher", {_path, sql});
    return output ? output->trimmed() : QByteArray("<sqlcipher failed>");
  }

  QByteArray storedBlob() {
    return QByteArray::fromHex(sqlcipher("SELECT hex(data) FROM settings_service WHERE id='persisted_settings'"));
  }

  // The rows kept aside because they could not be read.
  QList<QByteArray> keptBlobs() {
    QList<QByteArray> blobs;
    const QByteArray out =
        sqlcipher("SELECT hex(data) FROM settings_service WHERE id LIKE 'persisted\\_settings\\_unreadable\\_%' ESCAPE '\\'");
    for (const QByteArray& line : out.split('\n')) {
      if (!line.trimmed().isEmpty()) {
        blobs << QByteArray::fromHex(line.trimmed());
      }
    }
    return blobs;
  }

  void storeBlob(const QByteArray& blob) {
    sqlcipher("CREATE TABLE IF NOT EXISTS settings_service (id TEXT, data BLOB, PRIMARY KEY (id));"
              "INSERT OR REPLACE INTO settings_service (id, data) VALUES ('persisted_settings', x'" +
              QString::fromLatin1(blob.toHex()) + "')");
  }

  // The stored row decoded by gzip and protoc, independently of the code under test.
  std::string storedText() {
    const QByteArray blob = storedBlob();
    EXPECT_TRUE(blob.startsWith("\x1f\x8b")) << "not gzip-compressed";
    const auto raw = run("gzip", {"-dc"}, blob);
    if (!raw) {
      return "<gzip failed>";
    }
    const auto text = run("protoc", {QStringLiteral("--decode=%1").arg(kMessageType),
                                     "-I" + mosaiq::test::sourcePath("proto"),
                                     "orvo/desktop/videowall/v1/settings/settings.proto"},
                          *raw);
    return text ? text->toStdString() : "<protoc failed>";
  }

  bool logged(QtMsgType type, const QString& text) const {
    for (const auto& message : _messages.messages()) {
      if (message.type == type && message.category == "settings_service" && message.text == text) {
        return true;
      }
    }
    return false;
  }

  int countLogged(const QString& text) const {
    int count = 0;
    for (const auto& message : _messages.messages()) {
      count += message.text == text ? 1 : 0;
    }
    return count;
  }

  QTemporaryDir _folder;
  QString _path;
  QtMessageCapture _messages;
};

PersistedSettings sample() {
  PersistedSettings settings;
  settings.mutable_ui()->set_screenshot_save_path("/home/user/Pictures/walls");
  auto* player = settings.mutable_ui()->add_player_settings();
  player->set_video_edge_id("edge-1");
  player->set_channel_id("channel-2");
  player->set_main_stream_width(1920);
  player->set_main_stream_height(1080);
  auto* user = settings.mutable_slideshows()->add_user_slideshows();
  user->set_user_id("user-7");
  user->set_company_id("company-9");
  user->set_interval_seconds(15);
  settings.mutable_tabs()->add_user_tabs()->set_user_id("user-7");
  return settings;
}

TEST_F(SettingsServiceImplTest, FirstStartCreatesTheTableAndStoresNothingUntilAChange) {
  auto service = start();
  EXPECT_EQ(sqlcipher("SELECT name FROM sqlite_master WHERE type='table'"), "settings_service");
  EXPECT_EQ(service->persistedSettings()->ByteSizeLong(), 0U);

  service->save();
  service->shutdown();
  EXPECT_EQ(sqlcipher("SELECT count(*) FROM settings_service"), "0");
  EXPECT_EQ(countLogged("saving..."), 0);
}

TEST_F(SettingsServiceImplTest, ChangesSurviveARestart) {
  auto service = start();
  PersistedSettings* live = service->persistedSettings();
  *live = sample();
  service->shutdown();
  service.reset();
  EXPECT_TRUE(logged(QtInfoMsg, "saving..."));

  // What another reader sees in the file.
  const std::string text = storedText();
  EXPECT_NE(text.find("screenshot_save_path: \"/home/user/Pictures/walls\""), std::string::npos) << text;
  EXPECT_NE(text.find("main_stream_width: 1920"), std::string::npos) << text;
  EXPECT_NE(text.find("interval_seconds: 15"), std::string::npos) << text;

  const QByteArray written = storedBlob();
  auto restarted = start();
  PersistedSettings expected = sample();
  expected.mutable_ui()->clear_archive_position();
  EXPECT_EQ(restarted->persistedSettings()->SerializeAsString(), expected.SerializeAsString());
  // Loading alone writes nothing.
  restarted->shutdown();
  EXPECT_EQ(storedBlob(), written);
  EXPECT_EQ(countLogged("saving..."), 1);
}

TEST_F(SettingsServiceImplTest, TheLiveMessageKeepsItsAddress) {
  auto service = start();
  PersistedSettings* before = service->persistedSettings();
  before->mutable_ui()->set_screenshot_save_path("/tmp/a");
  service->save();
  EXPECT_EQ(service->persistedSettings(), before);
  EXPECT_EQ(std::as_const(*service).persistedSettings(), before);
}

// What a start without stored settings holds: nothing but the (empty) interface settings.
PersistedSettings emptySettings() {
  PersistedSettings settings;
  settings.mutable_ui();
  return settings;
}

// The same entries, in whatever order each list holds them. Compared in a canonical serialization:
// comparing maps through reflection crashes inside libprotobuf under ThreadSanitizer.
bool sameEntries(const PersistedSettings& one, const PersistedSettings& other) {
  const auto canonical = [](PersistedSettings settings) {
    const auto byOwner = [](const auto& left, const auto& right) {
      return std::tie(left.user_id(), left.company_id()) < std::tie(right.user_id(), right.company_id());
    };
    auto& tabs = *settings.mutable_tabs()->mutable_user_tabs();
    std::sort(tabs.begin(), tabs.end(), byOwner);
    auto& slideshows = *settings.mutable_slideshows()->mutable_user_slideshows();
    std::sort(slideshows.begin(), slideshows.end(), byOwner);
    settings.mutable_ui();
    std::string bytes;
    {
      google::protobuf::io::StringOutputStream stream(&bytes);
      google::protobuf::io::CodedOutputStream coded(&stream);
      coded.SetSerializationDeterministic(true);
      settings.SerializeToCodedStream(&coded);
    }
    return bytes;
  };
  return canonical(one) == canonical(other);
}

// Whether every field one holds is in other as well: repeated entries each equal to one of other's.
bool partOf(const PersistedSettings& one, const PersistedSettings& other) {
  google::protobuf::util::MessageDifferencer differencer;
  differencer.set_scope(google::protobuf::util::MessageDifferencer::PARTIAL);
  differencer.set_repeated_field_comparison(google::protobuf::util::MessageDifferencer::AS_SET);
  return differencer.Compare(one, other);
}

// A field of the protobuf wire format: its tag and, length-delimited, its bytes.
std::string lengthDelimited(int number, const std::string& bytes) {
  std::string field;
  {
    google::protobuf::io::StringOutputStream stream(&field);
    google::protobuf::io::CodedOutputStream coded(&stream);
    coded.WriteTag(google::protobuf::internal::WireFormatLite::MakeTag(
        number, google::protobuf::internal::WireFormatLite::WIRETYPE_LENGTH_DELIMITED));
    coded.WriteVarint32(static_cast<std::uint32_t>(bytes.size()));
    coded.WriteString(bytes);
  }
  return field;
}

// A row as another version writes it: the interface settings hold a field at the number this version
// leaves unused, before the walls and the camera controls, and a layout holds a field this version
// does not know, before another user's layouts.
std::string newerVersionsRow() {
  PersistedUI before;
  before.set_screenshot_save_path("/home/user/Pictures/walls");
  PersistedUI after;
  auto& window = (*(*after.mutable_multi_space_windows())["user-7_"].mutable_windows_by_monitor_id())["M"];
  window.set_tab_id("t1");
  window.set_is_active(true);
  after.mutable_ptz()->set_hide_onboarding(true);
  const std::string ui = before.SerializeAsString() + lengthDelimited(4, "older") + after.SerializeAsString();

  PersistedSettings rest;
  auto* tabs = rest.mutable_tabs()->add_user_tabs();
  tabs->set_user_id("user-7");
  auto* tab = tabs->add_tabs();
  tab->set_id("t1");
  tab->GetReflection()->MutableUnknownFields(tab)->AddVarint(99, 1);
  rest.mutable_tabs()->add_user_tabs()->set_user_id("user-8");
  auto* slideshows = rest.mutable_slideshows()->add_user_slideshows();
  slideshows->set_user_id("user-7");
  slideshows->set_interval_seconds(15);
  return lengthDelimited(PersistedSettings::kUiFieldNumber, ui) + rest.SerializeAsString();
}

TEST_F(SettingsServiceImplTest, StoredFormsThatLoad) {
  PersistedSettings plain = sample();
  std::string plainBytes = plain.SerializeAsString();
  // Compressed by the gzip program, then damaged in the ways a cut or bit-rotted file would be.
  const auto gzipped = run("gzip", {"-c"}, QByteArray::fromStdString(plainBytes));
  ASSERT_TRUE(gzipped);
  QByteArray badChecksum = *gzipped;
  badChecksum[badChecksum.size() - 8] = static_cast<char>(badChecksum[badChecksum.size() - 8] ^ 0x55);
  // The last entry of the serialization (the slideshows of user-7) is cut.
  PersistedSettings withoutLastEntry = sample();
  withoutLastEntry.mutable_slideshows()->clear_user_slideshows();
  const std::string newerBytes = newerVersionsRow();
  const auto newerGzipped = run("gzip", {"-c"}, QByteArray::fromStdString(newerBytes));
  ASSERT_TRUE(newerGzipped);
  enum Read { Whole, Part, Nothing };
  const struct {
    const char* name;
    QByteArray blob;
    Read read;
    std::optional<std::string> expected;  // serialized settings after start; none: only a part of sample
  } table[] = {
      {"uncompressed protobuf", QByteArray::fromStdString(plainBytes), Whole, plainBytes},
      {"gzip", *gzipped, Whole, plainBytes},
      // Everything inflates; only the end of the stream is missing or wrong.
      {"gzip without its trailer", gzipped->left(gzipped->size() - 8), Part, plainBytes},
      {"gzip with a wrong checksum", badChecksum, Part, plainBytes},
      {"gzip cut short", gzipped->left(gzipped->size() / 2), Part, std::nullopt},
      {"gzip without its trailer, of a row with fields this version does not know",
       newerGzipped->left(newerGzipped->size() - 8), Part, newerBytes},
      {"empty blob", QByteArray(), Whole, PersistedSettings().SerializeAsString()},
      // Alone, the first gzip byte is no gzip stream: a plain serialization with a bad wire type.
      {"one byte", QByteArray("\x1f", 1), Nothing, emptySettings().SerializeAsString()},
      {"gzip header and garbage", QByteArray("\x1f\x8b\x08\x00garbage-garbage", 19), Nothing,
       emptySettings().SerializeAsString()},
      {"truncated protobuf", QByteArray::fromStdString(plainBytes.substr(0, plainBytes.size() - 3)), Part,
       withoutLastEntry.SerializeAsString()},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    const QtMessageCapture rowMessages;  // starts this row's record afresh
    QFile::remove(_path);
    storeBlob(row.blob);
    auto service = start();
    EXPECT_EQ(logged(QtCriticalMsg, "Failed to parse settings_service table"), row.read != Whole);
    EXPECT_EQ(logged(QtCriticalMsg, "Only a part of the stored settings could be read"), row.read == Part);
    // A row not read in full is kept under another id.
    EXPECT_EQ(keptBlobs(), row.read == Whole ? QList<QByteArray>{} : QList<QByteArray>{row.blob});
    PersistedSettings& live = *service->persistedSettings();
    if (row.expected) {
      PersistedSettings expected;
      ASSERT_TRUE(expected.ParseFromString(*row.expected));
      expected.mutable_ui()->clear_archive_position();
      EXPECT_TRUE(sameEntries(live, expected)) << live.DebugString();
    } else {
      EXPECT_TRUE(partOf(live, sample())) << live.DebugString();
    }
    // Start-up writes nothing: the stored row stays as it was, readable or not.
    service->shutdown();
    EXPECT_EQ(storedBlob(), row.blob);
  }
}

// One damaged byte in the middle of the stored gzip stream: the entries that inflate in full before
// it are kept, and the first change is saved with them. (The entry that holds the damage may be kept
// too, when zlib notices the damage only at the checksum.)
TEST_F(SettingsServiceImplTest, WhatInflatesBeforeADamagedByteIsKept) {
  PersistedSettings written = sample();
  // Another user's slideshows, long and hardly compressible, after the demo user's entries.
  auto* other = written.mutable_slideshows()->add_user_slideshows();
  other->set_user_id("user-8");
  std::string noise;
  // Short enough for the stored row to pass on sqlcipher's command line.
  for (int index = 0; index < 3000; ++index) {
    noise += QByteArray::number(static_cast<qint64>(QRandomGenerator::global()->generate64()), 36).toStdString();
  }
  other->add_slideshows()->set_name(noise);
  const auto gzipped = run("gzip", {"-c"}, QByteArray::fromStdString(written.SerializeAsString()));
  ASSERT_TRUE(gzipped);
  // Past the compressed form of the first entries, inside the long one.
  QByteArray damaged = *gzipped;
  damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0xFF);
  storeBlob(damaged);

  auto service = start();
  PersistedSettings expected = sample();
  expected.mutable_ui()->clear_archive_position();
  PersistedSettings& live = *service->persistedSettings();
  EXPECT_TRUE(partOf(expected, live)) << live.DebugString().substr(0, 2000);
  // Nothing of what the damage inflated to.
  EXPECT_TRUE(live.GetReflection()->GetUnknownFields(live).empty());
  // The user is to be told.
  EXPECT_EQ(service->trouble(), SettingsService::Trouble::NotRead);
  EXPECT_EQ(keptBlobs(), QList<QByteArray>{damaged});

  live.mutable_ui()->set_screenshot_save_path("/after/the/damage");
  service->shutdown();
  const std::string text = storedText();
  EXPECT_NE(text.find("/after/the/damage"), std::string::npos);
  EXPECT_NE(text.find("main_stream_width: 1920"), std::string::npos);
  EXPECT_NE(text.find("interval_seconds: 15"), std::string::npos);
}

TEST_F(SettingsServiceImplTest, AnUncompressedRowIsRewrittenCompressedAtTheFirstChange) {
  storeBlob(QByteArray::fromStdString(sample().SerializeAsString()));
  auto service = start();
  service->persistedSettings()->mutable_ui()->set_screenshot_save_path("/elsewhere");
  service->save();
  const std::string text = storedText();
  EXPECT_NE(text.find("screenshot_save_path: \"/elsewhere\""), std::string::npos) << text;
  EXPECT_NE(text.find("user_id: \"user-7\""), std::string::npos) << text;
}

TEST_F(SettingsServiceImplTest, AnUnreadableRowIsKeptUnderItsOwnIdAndTheServiceStartsEmpty) {
  const QByteArray corrupt("\x1f\x8b\x08\x00not-a-gzip-stream", 21);
  storeBlob(corrupt);
  auto service = start();
  EXPECT_TRUE(logged(QtCriticalMsg, "Failed to parse settings_service table"));
  EXPECT_EQ(keptBlobs(), QList<QByteArray>{corrupt});

  // The service works on empty settings; the first change replaces the row, never the kept copy.
  EXPECT_EQ(service->persistedSettings()->SerializeAsString(), emptySettings().SerializeAsString());
  service->persistedSettings()->mutable_ui()->set_screenshot_save_path("/new");
  service->shutdown();
  const std::string text = storedText();
  EXPECT_NE(text.find("screenshot_save_path: \"/new\""), std::string::npos) << text;
  EXPECT_EQ(keptBlobs(), QList<QByteArray>{corrupt});
}

TEST_F(SettingsServiceImplTest, AnUnreadableRowIsKeptOnceHoweverOftenTheProgramStarts) {
  // Each start at a later moment than the one before, so a copy named after its moment is a new row.
  const auto laterStart = [this] {
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QDateTime::currentMSecsSinceEpoch() > before; }, 5000));
    start()->shutdown();
  };
  const QByteArray corrupt("\x1f\x8b\x08\x00not-a-gzip-stream", 21);
  storeBlob(corrupt);
  for (int count = 1; count <= 3; ++count) {
    SCOPED_TRACE(count);
    laterStart();
    EXPECT_EQ(keptBlobs(), QList<QByteArray>{corrupt});
  }

  // A different unreadable row is kept beside the first.
  const QByteArray other("\x1f\x8b\x08\x00another-damaged-row", 23);
  storeBlob(other);
  laterStart();
  QList<QByteArray> kept = keptBlobs();
  std::sort(kept.begin(), kept.end());
  QList<QByteArray> expected{corrupt, other};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(kept, expected);
}

TEST_F(SettingsServiceImplTest, TheArchivePositionIsForgottenAtEveryStart) {
  PersistedSettings stored = sample();
  stored.mutable_ui()->mutable_archive_position()->set_zoom_level(4);
  storeBlob(QByteArray::fromStdString(stored.SerializeAsString()));

  auto service = start();
  EXPECT_FALSE(service->persistedSettings()->ui().has_archive_position());
  EXPECT_TRUE(service->persistedSettings()->has_ui());
  service->shutdown();
  // Clearing it alone is no change.
  EXPECT_EQ(countLogged("saving..."), 0);

  service->persistedSettings()->mutable_ui()->mutable_archive_position()->set_zoom_level(2);
  service->save();
  EXPECT_NE(storedText().find("zoom_level: 2"), std::string::npos);
  service.reset();
  EXPECT_FALSE(start()->persistedSettings()->ui().has_archive_position());
}

// The position a run forgot at its start is forgotten in the file too, at the first save of anything.
TEST_F(SettingsServiceImplTest, TheFirstSaveOfARunStoresNoArchivePositionOfTheRunBefore) {
  PersistedSettings stored = sample();
  stored.mutable_ui()->mutable_archive_position()->set_zoom_level(4);
  stored.mutable_ui()->mutable_archive_position()->mutable_cursor_timestamp()->set_seconds(1700000000);
  storeBlob(QByteArray::fromStdString(stored.SerializeAsString()));

  auto service = start();
  service->persistedSettings()->mutable_ui()->set_screenshot_save_path("/home/user/Pictures/other");
  service->save();
  const std::string text = storedText();
  EXPECT_NE(text.find("screenshot_save_path: \"/home/user/Pictures/other\""), std::string::npos) << text;
  EXPECT_EQ(text.find("archive_position"), std::string::npos) << text;
  EXPECT_FALSE(service->persistedSettings()->ui().has_archive_position());
}

TEST_F(SettingsServiceImplTest, SavePeriod) {
  {
    SCOPED_TRACE("positive: periodic saves");
    auto service = start(1);
    service->persistedSettings()->mutable_ui()->set_screenshot_save_path("/periodic");
    EXPECT_TRUE(QTest::qWaitFor([&] { return sqlcipher("SELECT count(*) FROM settings_service") == "1"; }, 10000));
  }
  QFile::remove(_path);
  {
    SCOPED_TRACE("zero: only explicit saves and shutdown");
    auto service = start(0);
    service->persistedSettings()->mutable_ui()->set_screenshot_save_path("/explicit");
    QTest::qWait(1500);
    EXPECT_EQ(sqlcipher("SELECT count(*) FROM settings_service"), "0");
    service->shutdown();
    EXPECT_NE(storedText().find("/explicit"), std::string::npos);
  }
}

TEST_F(SettingsServiceImplTest, AMissingOrBadPeriodFailsInitBeforeTheDatabaseIsTouched) {
  boost::property_tree::ptree bad;
  bad.put("settings_service.save_timeout_seconds", "thirty");
  for (const auto& tree : {boost::property_tree::ptree(), bad}) {
    SettingsServiceImpl service(open(), nullptr);
    EXPECT_THROW(service.init(tree), boost::property_tree::ptree_error);
  }
  EXPECT_EQ(sqlcipher("SELECT count(*) FROM sqlite_master"), "0");
}

TEST_F(SettingsServiceImplTest, AFailedWriteKeepsTheChangeForTheNextSave) {
  auto service = start();
  // Another user of the file refuses writes for a while.
  sqlcipher("CREATE TRIGGER refuse BEFORE INSERT ON settings_service BEGIN SELECT RAISE(ABORT, 'refused'); END");
  QSignalSpy troubles(service.get(), &SettingsService::troubleChanged);
  service->persistedSettings()->mutable_ui()->set_screenshot_save_path("/later");
  service->save();
  EXPECT_TRUE(logged(QtCriticalMsg, "exception refused"));
  EXPECT_EQ(sqlcipher("SELECT count(*) FROM settings_service"), "0");
  // The user is to be told.
  EXPECT_EQ(service->trouble(), SettingsService::Trouble::NotSaved);
  EXPECT_EQ(troubles.count(), 1);

  sqlcipher("DROP TRIGGER refuse");
  service->save();
  EXPECT_NE(storedText().find("/later"), std::string::npos);
  EXPECT_EQ(service->trouble(), SettingsService::Trouble::None);
  EXPECT_EQ(troubles.count(), 2);
}

TEST_F(SettingsServiceImplTest, TableNamesAreValuesNotSql) {
  auto service = start();
  EXPECT_TRUE(service->tableExists("settings_service"));
  EXPECT_FALSE(service->tableExists("missing"));
  EXPECT_FALSE(service->tableExists("x' OR '1'='1"));
}

// Legacy tables as older versions left them, written by the sqlcipher program.
constexpr auto kLegacyTables =
    "CREATE TABLE common_settings (setting_field TEXT PRIMARY KEY, setting_value TEXT);"
    "CREATE TABLE channel_resolution (video_edge_id TEXT, channel_id TEXT, width INTEGER, height INTEGER, extra TEXT);"
    "CREATE TABLE channel_source (video_edge_id TEXT, channel_id TEXT, source_video_edge_id TEXT, "
    "source_channel_id TEXT);"
    "CREATE TABLE user_window_settings (anything TEXT);";

QString legacyTables(bool withScreenshotRow) {
  QString sql = kLegacyTables;
  sql += "INSERT INTO common_settings VALUES ('other_setting', 'x');";
  if (withScreenshotRow) {
    sql += "INSERT INTO common_settings VALUES ('screenshot_save_path', '/old/shots');";
  }
  sql +=
      "INSERT INTO channel_resolution VALUES ('e1', 'c1', 1280, 720, 'z');"
      "INSERT INTO channel_resolution VALUES ('e2', 'c2', 0, 720, 'z');"
      "INSERT INTO channel_resolution VALUES ('e3', 'c3', 640, -1, 'z');"
      "INSERT INTO channel_resolution VALUES ('', 'c4', 640, 480, 'z');"
      "INSERT INTO channel_resolution VALUES ('e5', 'c5', 3840, 2160, 'z');"
      "INSERT INTO channel_source VALUES ('e1', 'c1', 'nvr1', 'nc1');"
      "INSERT INTO channel_source VALUES ('e6', 'c6', 'nvr6', 'nc6');"
      "INSERT INTO channel_source VALUES ('e1', 'c1', 'nvr2', 'nc2');"
      "INSERT INTO channel_source VALUES ('e5', 'c5', '', 'nc5');"
      "INSERT INTO user_window_settings VALUES ('w');";
  return sql;
}

std::string players(const PersistedSettings& settings) {
  std::string text;
  for (const auto& p : settings.ui().player_settings()) {
    text += p.video_edge_id() + "/" + p.channel_id() + " " + std::to_string(p.main_stream_width()) + "x" +
            std::to_string(p.main_stream_height()) + " <" + p.source_video_edge_id() + "/" + p.source_channel_id() +
            ">;";
  }
  return text;
}

TEST_F(SettingsServiceImplTest, LegacyTablesAreConvertedStoredAndDroppedOnce) {
  const struct {
    const char* name;
    bool screenshotRow;
    std::string screenshotPath;
  } table[] = {
      {"with a screenshot folder", true, "/old/shots"},
      {"without a screenshot folder row", false, ""},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    QFile::remove(_path);
    sqlcipher(legacyTables(row.screenshotRow));

    auto service = start();
    const std::string expectedPlayers = "e1/c1 1280x720 <nvr2/nc2>;e5/c5 3840x2160 </>;e6/c6 0x0 <nvr6/nc6>;";
    EXPECT_EQ(service->persistedSettings()->ui().screenshot_save_path(), row.screenshotPath);
    EXPECT_EQ(players(*service->persistedSettings()), expectedPlayers);
    EXPECT_EQ(sqlcipher("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"), "settings_service");

    // Stored as part of the conversion, before any other save.
    const std::string text = storedText();
    EXPECT_NE(text.find("source_video_edge_id: \"nvr6\""), std::string::npos) << text;
    service.reset();
    EXPECT_EQ(players(*start()->persistedSettings()), expectedPlayers);
  }
}

TEST_F(SettingsServiceImplTest, FilledPlayerSettingsLeaveTheChannelTablesAlone) {
  PersistedSettings stored;
  auto* player = stored.mutable_ui()->add_player_settings();
  player->set_video_edge_id("kept");
  player->set_channel_id("kept");
  stored.mutable_ui()->set_screenshot_save_path("/already");
  storeBlob(QByteArray::fromStdString(stored.SerializeAsString()));
  sqlcipher(legacyTables(true));

  auto service = start();
  EXPECT_EQ(players(*service->persistedSettings()), "kept/kept 0x0 </>;");
  EXPECT_EQ(service->persistedSettings()->ui().screenshot_save_path(), "/already");
  // Neither step ran: nothing is dropped.
  EXPECT_EQ(sqlcipher("SELECT count(*) FROM sqlite_master WHERE type='table'"), "5");

  // With the screenshot step due, everything goes, the channel tables unread.
  service.reset();
  storeBlob(QByteArray::fromStdString([&] {
    stored.mutable_ui()->clear_screenshot_save_path();
    return stored.SerializeAsString();
  }()));
  service = start();
  EXPECT_EQ(players(*service->persistedSettings()), "kept/kept 0x0 </>;");
  EXPECT_EQ(service->persistedSettings()->ui().screenshot_save_path(), "/old/shots");
  EXPECT_EQ(sqlcipher("SELECT name FROM sqlite_master WHERE type='table'"), "settings_service");
}

TEST_F(SettingsServiceImplTest, AConversionThatCannotBeStoredKeepsTheLegacyTables) {
  sqlcipher(legacyTables(true));
  sqlcipher(
      "CREATE TABLE settings_service (id TEXT, data BLOB, PRIMARY KEY (id));"
      "CREATE TRIGGER refuse BEFORE INSERT ON settings_service BEGIN SELECT RAISE(ABORT, 'refused'); END");

  auto service = start();
  EXPECT_TRUE(logged(QtCriticalMsg, "exception refused"));
  // Nothing dropped, nothing stored; the converted values wait in memory.
  EXPECT_EQ(sqlcipher("SELECT count(*) FROM sqlite_master WHERE type='table'"), "5");
  EXPECT_EQ(sqlcipher("SELECT count(*) FROM settings_service"), "0");
  EXPECT_EQ(service->persistedSettings()->ui().screenshot_save_path(), "/old/shots");

  sqlcipher("DROP TRIGGER refuse");
  service->shutdown();
  EXPECT_NE(storedText().find("/old/shots"), std::string::npos);
}

TEST_F(SettingsServiceImplTest, AnEncryptedDatabaseWorksThroughItsConnection) {
  // The service uses whatever connection it is given, keyed or not; the key is made for this run.
  const QByteArray key = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
  const std::string keyPragma = "PRAGMA key = '" + key.toStdString() + "'";
  {
    auto db = open();
    db->exec(keyPragma);
    SettingsServiceImpl service(db, nullptr);
    service.init(configuration(0));
    *service.persistedSettings() = sample();
    service.shutdown();
  }
  EXPECT_FALSE(run("sqlcipher", {_path, "SELECT count(*) FROM settings_service"}, {}, false).has_value());
  const auto keyed = run("sqlcipher", {_path}, QByteArray::fromStdString(keyPragma) + ";\nSELECT count(*) FROM settings_service;\n");
  ASSERT_TRUE(keyed);
  EXPECT_TRUE(keyed->trimmed().endsWith("1")) << keyed->toStdString();

  auto reopened = open();
  reopened->exec(keyPragma);
  SettingsServiceImpl service(reopened, nullptr);
  service.init(configuration(0));
  EXPECT_EQ(service.persistedSettings()->ui().screenshot_save_path(), "/home/user/Pictures/walls");
}

// Another connection to the database file (the previous instance still saving, a backup tool) holds
// an exclusive lock from before the start. One held for a second is waited for; one held beyond the
// wait fails the load, and the session's next save, once the lock is gone, stores its change beside
// what the row holds.
TEST_F(SettingsServiceImplTest, AStartOnALockedDatabaseWaitsOrSavesBesideTheStoredRow) {
  struct Case {
    const char* name;
    bool releasedAfterASecond;  // else only once the start is over
  };
  const std::vector<Case> cases{{"held for a second", true}, {"held through the start", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    storeBlob(QByteArray::fromStdString(sample().SerializeAsString()));
    const QByteArray before = storedBlob();
    auto service = startWhileLocked(c.releasedAfterASecond);

    EXPECT_EQ(logged(QtCriticalMsg, "The settings could not be loaded: the session starts without them"),
              !c.releasedAfterASecond);
    EXPECT_EQ(service->trouble(),
              c.releasedAfterASecond ? SettingsService::Trouble::None : SettingsService::Trouble::NotRead);
    service->persistedSettings()->mutable_ui()->set_screenshot_save_path("/this/session");
    service->save();
    service->shutdown();
    EXPECT_EQ(service->persistedSettings()->tabs().user_tabs(0).user_id(), "user-7");
    const std::string text = storedText();
    EXPECT_NE(text.find("/this/session"), std::string::npos) << text;
    EXPECT_NE(text.find("user-7"), std::string::npos) << text;
    EXPECT_NE(text.find("main_stream_width: 1920"), std::string::npos) << text;
    EXPECT_NE(storedBlob(), before);
  }
}

// The user and company's entry of a list of entries, added when it has none.
template <typename Entries>
auto* entryOf(Entries& entries, const std::string& user, const std::string& company) {
  for (auto& entry : entries) {
    if (entry.user_id() == user && entry.company_id() == company) {
      return &entry;
    }
  }
  auto* added = entries.Add();
  added->set_user_id(user);
  added->set_company_id(company);
  return added;
}

auto* tabsOf(PersistedSettings& settings, const std::string& user, const std::string& company) {
  return entryOf(*settings.mutable_tabs()->mutable_user_tabs(), user, company);
}

auto* slideshowsOf(PersistedSettings& settings, const std::string& user, const std::string& company) {
  return entryOf(*settings.mutable_slideshows()->mutable_user_slideshows(), user, company);
}

void addTab(PersistedSettings& settings, const std::string& user, const std::string& company, const std::string& id) {
  tabsOf(settings, user, company)->add_tabs()->set_id(id);
}

void addSlideshow(PersistedSettings& settings, const std::string& user, const std::string& company,
                  const std::string& id) {
  slideshowsOf(settings, user, company)->add_slideshows()->set_id(id);
}

// The layout or slideshow of a list known by its id.
template <typename Items>
auto* itemOf(Items& items, const std::string& id) {
  const auto found = std::find_if(items.begin(), items.end(), [&id](const auto& item) { return item.id() == id; });
  EXPECT_NE(found, items.end()) << id;
  return found == items.end() ? nullptr : &*found;
}

template <typename Items>
void removeItem(Items& items, const std::string& id) {
  items.erase(std::find_if(items.begin(), items.end(), [&id](const auto& item) { return item.id() == id; }));
}

void keepWall(PersistedSettings& settings, const std::string& key, const std::string& tab,
              const std::string& monitor = "M") {
  auto& window = (*(*settings.mutable_ui()->mutable_multi_space_windows())[key].mutable_windows_by_monitor_id())[monitor];
  window.set_tab_id(tab);
  window.set_is_active(true);
}


// Two instances on one settings file, each before its own desktop application: a save writes over the
// stored row only what its instance changed, whichever saved last, and takes in what the other
// stored: each layout and slideshow by its id, and their order. One that both changed has the form of
// the later save.
TEST_F(SettingsServiceImplTest, TwoInstancesOnOneFileKeepEachOthersWork) {
  struct Case {
    const char* name;
    std::function<void(PersistedSettings&)> first;   // saved first, by the instance started second
    std::function<void(PersistedSettings&)> second;  // saved after, by the instance that loaded before
    std::function<void(PersistedSettings&)> expected;  // none: the changes of both
    std::function<void(PersistedSettings&)> stored = {};  // what the row holds besides the sample
  };
  // Two layouts of the user without company and two slideshows of user-7 in company-9.
  const auto withItems = [](PersistedSettings& s) {
    addTab(s, "user-7", "", "t1");
    addTab(s, "user-7", "", "t2");
    addSlideshow(s, "user-7", "company-9", "show-1");
    addSlideshow(s, "user-7", "company-9", "show-2");
  };
  const auto layouts = [](PersistedSettings& s) { return tabsOf(s, "user-7", "")->mutable_tabs(); };
  const auto streamInB = [](PersistedSettings& s) {
    auto* player = s.mutable_ui()->add_player_settings();
    player->set_video_edge_id("edge-1");
    player->set_channel_id("channel-5");
    player->set_main_stream_width(640);
  };
  const auto sourceInA = [](PersistedSettings& s) {
    auto* player = s.mutable_ui()->add_player_settings();
    player->set_video_edge_id("edge-2");
    player->set_channel_id("channel-1");
    player->set_source_channel_id("channel-1b");
  };
  const std::vector<Case> cases{
      {"same user and company",
       [](PersistedSettings& s) { addTab(s, "user-7", "", "made-in-b"); },
       [](PersistedSettings& s) {
         s.mutable_ui()->set_screenshot_save_path("/from/a");
         keepWall(s, "user-7_", "t0");
       },
       {}},
      {"two companies",
       [](PersistedSettings& s) {
         addTab(s, "user-7", "company-b", "tab-b");
         addSlideshow(s, "user-7", "company-b", "show-b");
         keepWall(s, "user-7_company-b", "tab-b");
       },
       [](PersistedSettings& s) {
         addTab(s, "user-7", "company-a", "tab-a");
         keepWall(s, "user-7_company-a", "tab-a");
       },
       {}},
      {"one user's walls on two screens",
       [](PersistedSettings& s) { keepWall(s, "user-7_", "t0", "left"); },
       [](PersistedSettings& s) { keepWall(s, "user-7_", "t1", "right"); },
       {}},
      // The later save's camera follows the one it follows there.
      {"each sets another camera's stream", streamInB, sourceInA,
       [&](PersistedSettings& s) {
         sourceInA(s);
         streamInB(s);
       }},
      {"one entry changed by both",
       [](PersistedSettings& s) { s.mutable_ui()->set_screenshot_save_path("/from/b"); },
       [](PersistedSettings& s) { s.mutable_ui()->set_screenshot_save_path("/from/a"); },
       [](PersistedSettings& s) { s.mutable_ui()->set_screenshot_save_path("/from/a"); }},
      // Neither had layouts or slideshows of the user in that company when it read the row.
      {"both make one user's first layouts and slideshows in a company",
       [](PersistedSettings& s) {
         addTab(s, "user-7", "company-new", "made-in-b");
         addSlideshow(s, "user-7", "company-new", "show-b");
       },
       [](PersistedSettings& s) {
         addTab(s, "user-7", "company-new", "made-in-a");
         addSlideshow(s, "user-7", "company-new", "show-a");
       },
       {}},
      {"a layout removed in one, another made in the other",
       [&](PersistedSettings& s) { removeItem(*layouts(s), "t1"); },
       [](PersistedSettings& s) { addTab(s, "user-7", "", "t3"); }, {}, withItems},
      {"a layout made in one, another removed in the other",
       [](PersistedSettings& s) { addTab(s, "user-7", "", "t3"); },
       [&](PersistedSettings& s) { removeItem(*layouts(s), "t2"); }, {}, withItems},
      {"each renames another layout",
       [&](PersistedSettings& s) { itemOf(*layouts(s), "t1")->set_name("named in b"); },
       [&](PersistedSettings& s) { itemOf(*layouts(s), "t2")->set_name("named in a"); }, {}, withItems},
      {"layouts moved in one, one made in the other",
       [&](PersistedSettings& s) { layouts(s)->SwapElements(0, 1); },
       [](PersistedSettings& s) { addTab(s, "user-7", "", "t3"); }, {}, withItems},
      {"one layout renamed by both",
       [&](PersistedSettings& s) { itemOf(*layouts(s), "t1")->set_name("named in b"); },
       [&](PersistedSettings& s) { itemOf(*layouts(s), "t1")->set_name("named in a"); }, {}, withItems},
      {"a slideshow removed and the interval changed in one, another slideshow renamed in the other",
       [](PersistedSettings& s) {
         auto* shows = slideshowsOf(s, "user-7", "company-9");
         removeItem(*shows->mutable_slideshows(), "show-1");
         shows->set_interval_seconds(30);
       },
       [](PersistedSettings& s) {
         itemOf(*slideshowsOf(s, "user-7", "company-9")->mutable_slideshows(), "show-2")->set_name("named in a");
       },
       {}, withItems},
      // Fields a newer version knows and this one does not, at every level the merge takes apart.
      {"fields of a newer version stored by the other",
       [](PersistedSettings& s) {
         const auto unknown = [](google::protobuf::Message& message, int number) {
           message.GetReflection()->MutableUnknownFields(&message)->AddLengthDelimited(number, "newer");
         };
         unknown(s, 9);
         unknown(*s.mutable_ui(), 50);
         unknown(*s.mutable_tabs(), 7);
         unknown(*s.mutable_slideshows(), 7);
         keepWall(s, "user-7_", "t0");
         unknown((*s.mutable_ui()->mutable_multi_space_windows())["user-7_"], 8);
       },
       [](PersistedSettings& s) { s.mutable_ui()->set_screenshot_save_path("/from/a"); }, {}},
      // Only the first list of a user and company is the user's: one after it, as a save of an older
      // version could leave, is no change to that list.
      {"a second list of one user and company",
       [](PersistedSettings& s) { addTab(s, "user-7", "", "t3"); },
       [](PersistedSettings& s) { s.mutable_ui()->set_screenshot_save_path("/from/a"); }, {},
       [](PersistedSettings& s) {
         auto* second = s.mutable_tabs()->add_user_tabs();
         second->set_user_id("user-7");
         second->add_tabs()->set_id("in-the-second-list");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(_path);
    PersistedSettings row = sample();
    if (c.stored) {
      c.stored(row);
    }
    storeBlob(QByteArray::fromStdString(row.SerializeAsString()));
    auto a = start();
    auto b = start();
    auto* aTabs = a->persistedSettings()->mutable_tabs()->mutable_user_tabs(0);
    c.first(*b->persistedSettings());
    b->save();
    c.second(*a->persistedSettings());
    PersistedSettings aloneInA = *a->persistedSettings();
    QSignalSpy takenIn(a.get(), &SettingsService::storedChangesTakenIn);
    a->save();
    b->shutdown();

    PersistedSettings expected = row;
    if (c.expected) {
      c.expected(expected);
    } else {
      c.first(expected);
      c.second(expected);
    }
    PersistedSettings read;
    const auto raw = run("gzip", {"-dc"}, storedBlob());
    ASSERT_TRUE(raw);
    ASSERT_TRUE(read.ParseFromArray(raw->constData(), static_cast<int>(raw->size())));
    EXPECT_TRUE(sameEntries(read, expected)) << read.DebugString() << "\nexpected\n" << expected.DebugString();
    // The later instance holds the other's work too, in the entries it had: a service's pointer into
    // the live message still reads its entry.
    EXPECT_TRUE(sameEntries(*a->persistedSettings(), expected));
    EXPECT_EQ(&a->persistedSettings()->tabs().user_tabs(0), aTabs);
    // Its services are told when the other's work changed what they hold.
    EXPECT_EQ(takenIn.count(), sameEntries(aloneInA, expected) ? 0 : 1);
  }
}

// The stored row is cut by the time this instance saves (a disk that failed, a copy made mid-write):
// what the cut row lacks is unknown, not removed by another instance, and this instance's entries of it
// are written again as it holds them.
// An instance with nothing of its own to store still takes in what another stored, at its next save,
// and writes nothing for it.
TEST_F(SettingsServiceImplTest, ASaveWithoutChangesHereTakesInWhatAnotherInstanceStored) {
  storeBlob(QByteArray::fromStdString(sample().SerializeAsString()));
  auto watching = start();
  QSignalSpy takenIn(watching.get(), &SettingsService::storedChangesTakenIn);
  watching->save();
  EXPECT_EQ(takenIn.count(), 0);

  auto other = start();
  addTab(*other->persistedSettings(), "user-7", "", "made-elsewhere");
  other->persistedSettings()->mutable_ui()->set_screenshot_save_path("/elsewhere");
  other->save();
  const QByteArray written = storedBlob();

  watching->save();
  EXPECT_EQ(takenIn.count(), 1);
  EXPECT_EQ(watching->persistedSettings()->ui().screenshot_save_path(), "/elsewhere");
  ASSERT_EQ(tabsOf(*watching->persistedSettings(), "user-7", "")->tabs_size(), 1);
  EXPECT_EQ(tabsOf(*watching->persistedSettings(), "user-7", "")->tabs(0).id(), "made-elsewhere");
  watching->save();
  EXPECT_EQ(takenIn.count(), 1);
  EXPECT_EQ(storedBlob(), written);
  EXPECT_EQ(countLogged("saving..."), 1);
}

// The last save of a session that cannot store (another writer holds the file beyond the wait) keeps
// the session's settings beside the file, for the user alone; the next start takes them in beside what
// another instance stored meanwhile, and once its save stored them the kept file is gone.
TEST_F(SettingsServiceImplTest, SettingsThatCouldNotBeStoredAtTheEndAreTakenInAtTheNextStart) {
  storeBlob(QByteArray::fromStdString(sample().SerializeAsString()));
  const QByteArray seeded = storedBlob();
  auto ending = start();
  auto other = start();
  addTab(*ending->persistedSettings(), "user-7", "", "made-while-held");
  whileAnotherWriterHoldsTheFile([&] { ending->shutdown(); });
  EXPECT_EQ(ending->trouble(), SettingsService::Trouble::NotSaved);
  ending.reset();
  EXPECT_EQ(storedBlob(), seeded);
  const QString kept = _path + ".unsaved";
  ASSERT_TRUE(QFile::exists(kept));
  const QFile::Permissions othersMay = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                       QFile::WriteOther | QFile::ExeOther;
  EXPECT_EQ(QFile::permissions(kept) & othersMay, QFile::Permissions{});

  other->persistedSettings()->mutable_ui()->set_screenshot_save_path("/elsewhere");
  other->save();
  other.reset();

  auto next = start();
  ASSERT_EQ(tabsOf(*next->persistedSettings(), "user-7", "")->tabs_size(), 1);
  EXPECT_EQ(tabsOf(*next->persistedSettings(), "user-7", "")->tabs(0).id(), "made-while-held");
  EXPECT_EQ(next->persistedSettings()->ui().screenshot_save_path(), "/elsewhere");
  next->save();
  const std::string text = storedText();
  EXPECT_NE(text.find("made-while-held"), std::string::npos) << text;
  EXPECT_NE(text.find("/elsewhere"), std::string::npos) << text;
  EXPECT_FALSE(QFile::exists(kept));
}

// Two instances end while a third holds the file: what each could not store is kept, neither in place
// of the other's, and the next start takes in both.
TEST_F(SettingsServiceImplTest, TwoInstancesEndingWhileTheFileIsHeldKeepBothTheirSettings) {
  storeBlob(QByteArray::fromStdString(sample().SerializeAsString()));
  auto first = start();
  auto second = start();
  addTab(*first->persistedSettings(), "user-7", "", "made-in-the-first");
  addTab(*second->persistedSettings(), "user-7", "", "made-in-the-second");
  second->persistedSettings()->mutable_ui()->set_screenshot_save_path("/second");
  whileAnotherWriterHoldsTheFile([&] {
    first->shutdown();
    second->shutdown();
  });
  EXPECT_EQ(first->trouble(), SettingsService::Trouble::NotSaved);
  EXPECT_EQ(second->trouble(), SettingsService::Trouble::NotSaved);
  first.reset();
  second.reset();

  auto next = start();
  const auto* tabs = tabsOf(*next->persistedSettings(), "user-7", "");
  ASSERT_NE(tabs, nullptr);
  std::vector<std::string> ids;
  for (const auto& tab : tabs->tabs()) {
    ids.push_back(tab.id());
  }
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::string>{"made-in-the-first", "made-in-the-second"}));
  EXPECT_EQ(next->persistedSettings()->ui().screenshot_save_path(), "/second");
  next->save();
  EXPECT_FALSE(QFile::exists(_path + ".unsaved"));
}

TEST_F(SettingsServiceImplTest, ASaveOverACutRowKeepsWhatTheCutLost) {
  PersistedSettings written = sample();
  auto* second = written.mutable_ui()->add_player_settings();
  second->set_video_edge_id("edge-second");
  second->set_channel_id("channel-3");
  keepWall(written, "user-7_", "t0");
  storeBlob(QByteArray::fromStdString(written.SerializeAsString()));
  auto service = start();
  ASSERT_EQ(service->trouble(), SettingsService::Trouble::None);

  // Cut inside the second player's settings: the first player's and the path read in full, nothing after.
  const std::string whole = written.SerializeAsString();
  const auto cut = whole.find("edge-second");
  ASSERT_NE(cut, std::string::npos);
  storeBlob(QByteArray::fromStdString(whole.substr(0, cut + 4)));

  addTab(*service->persistedSettings(), "user-7", "", "made-after-the-cut");
  service->save();

  PersistedSettings expected = written;
  addTab(expected, "user-7", "", "made-after-the-cut");
  EXPECT_TRUE(sameEntries(*service->persistedSettings(), expected)) << service->persistedSettings()->DebugString();
  PersistedSettings read;
  const auto raw = run("gzip", {"-dc"}, storedBlob());
  ASSERT_TRUE(raw);
  ASSERT_TRUE(read.ParseFromArray(raw->constData(), static_cast<int>(raw->size())));
  EXPECT_TRUE(sameEntries(read, expected)) << read.DebugString();
}

// An instance that knew no stored settings saves over a row another stored and that was then cut: the
// player settings read in full before the cut are kept, having nothing of this instance's to replace.
TEST_F(SettingsServiceImplTest, ASaveOverACutRowKeepsItsListsWhereThisInstanceHadNone) {
  auto service = start();
  PersistedSettings written = sample();
  auto* second = written.mutable_ui()->add_player_settings();
  second->set_video_edge_id("edge-second");
  const std::string whole = written.SerializeAsString();
  const auto cut = whole.find("edge-second");
  ASSERT_NE(cut, std::string::npos);
  storeBlob(QByteArray::fromStdString(whole.substr(0, cut + 4)));

  service->persistedSettings()->mutable_ui()->set_dummy("changed here");
  service->save();
  PersistedSettings expected;
  expected.mutable_ui()->set_screenshot_save_path(written.ui().screenshot_save_path());
  *expected.mutable_ui()->add_player_settings() = written.ui().player_settings(0);
  expected.mutable_ui()->set_dummy("changed here");
  EXPECT_TRUE(sameEntries(*service->persistedSettings(), expected)) << service->persistedSettings()->DebugString();
}

// The start could not read the row (another instance held the file throughout): the services made the
// user's lists anew meanwhile (a layout of the desktop application handed over again), and the user
// added to them, and opened a wall on the screen of a stored one. The first save keeps the stored
// layouts and slideshows, in their stored form, and the ones made here, the rest of the stored lists
// (the slideshows' interval), and the wall as it is open now.
TEST_F(SettingsServiceImplTest, TheFirstSaveAfterALoadThatFailedKeepsWhatWasMadeMeanwhile) {
  PersistedSettings row = sample();
  addTab(row, "user-7", "", "handed-over");
  itemOf(*tabsOf(row, "user-7", "")->mutable_tabs(), "handed-over")->set_name("renamed by the user");
  addTab(row, "user-7", "", "stored-before");
  addSlideshow(row, "user-7", "company-9", "show-stored-before");
  keepWall(row, "user-7_", "stored-before");
  storeBlob(QByteArray::fromStdString(row.SerializeAsString()));
  auto service = startWhileLocked(false);
  ASSERT_EQ(service->trouble(), SettingsService::Trouble::NotRead);

  PersistedSettings& live = *service->persistedSettings();
  addTab(live, "user-7", "", "handed-over");
  itemOf(*tabsOf(live, "user-7", "")->mutable_tabs(), "handed-over")->set_name("as the desktop has it");
  addTab(live, "user-7", "", "made-meanwhile");
  addSlideshow(live, "user-7", "company-9", "show-made-meanwhile");
  slideshowsOf(live, "user-7", "company-9")->set_interval_seconds(5);
  keepWall(live, "user-7_", "made-meanwhile");
  service->save();

  // A layout made here follows the one it follows here.
  PersistedSettings expected = row;
  auto* layouts = tabsOf(expected, "user-7", "")->mutable_tabs();
  layouts->Add()->set_id("made-meanwhile");
  layouts->SwapElements(1, 2);
  addSlideshow(expected, "user-7", "company-9", "show-made-meanwhile");
  keepWall(expected, "user-7_", "made-meanwhile");
  PersistedSettings read;
  const auto raw = run("gzip", {"-dc"}, storedBlob());
  ASSERT_TRUE(raw);
  ASSERT_TRUE(read.ParseFromArray(raw->constData(), static_cast<int>(raw->size())));
  EXPECT_TRUE(sameEntries(read, expected)) << read.DebugString();
  EXPECT_TRUE(sameEntries(live, expected)) << live.DebugString();
}

}  // namespace
}  // namespace desktop::videowall::test
