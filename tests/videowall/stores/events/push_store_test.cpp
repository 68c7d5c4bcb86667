/*
 * Checks how push stores relay a hub's notifications: each store passes on what names its own
 * window, drops the window id, and turns keys into translation ids while leaving ready-made texts
 * alone. Two stores share one hub, so every emission can be checked both for reaching its target
 * and for staying away from the other store. The stores get the hub through their constructor
 * here, so no application or QML engine is needed.
 */
#include "videowall/stores/events/push_store.h"

#include "videowall/services/push_service/push_service.h"

#include <QSignalSpy>
#include <QVariantList>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace desktop::videowall {
namespace {

// The hub is declared first because both stores are built with its address, and the spies come
// last because they attach to the stores. Destruction runs the other way round.
class PushStoreTest : public ::testing::Test {
protected:
  PushService hub{nullptr};
  PushStore first{QStringLiteral("window-1"), &hub, nullptr};
  PushStore second{QStringLiteral("window-2"), &hub, nullptr};
  QSignalSpy firstSnackbars{&first, &PushStore::showSnackbar};
  QSignalSpy secondSnackbars{&second, &PushStore::showSnackbar};
  QSignalSpy firstPopups{&first, &PushStore::showPopup};
};

// A notification reaches only the store of the window it names.
TEST_F(PushStoreTest, OnlyTheNamedWindowRelays) {
  Q_EMIT hub.showSnackbar(QStringLiteral("title"), QStringLiteral("text"), true, QStringLiteral("window-2"));
  Q_EMIT hub.showSnackbar(QStringLiteral("title"), QStringLiteral("text"), true, QStringLiteral("window-3"));
  // An empty id is not a broadcast: neither store reacts to it.
  Q_EMIT hub.showSnackbar(QStringLiteral("title"), QStringLiteral("text"), true, QString());
  EXPECT_EQ(firstSnackbars.count(), 0);
  ASSERT_EQ(secondSnackbars.count(), 1);
  EXPECT_EQ(secondSnackbars.at(0), (QVariantList{QStringLiteral("title"), QStringLiteral("text"), true}));
}

// One key with the two ids it should become. An empty description means that the key has a title
// only.
struct KeyCase {
  const char* key;
  bool isPositive;
  const char* title;
  const char* description;
};

// Printed as its key, so the runner's listing shows no addresses.
void PrintTo(const KeyCase& row, std::ostream* out) { *out << row.key; }

class PushStoreKeys : public PushStoreTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PushStoreKeys, KeysBecomeTranslationIds) {
  const KeyCase& row = GetParam();
  // One expected list serves both signals, since snackbars and popups must translate a key in the
  // same way.
  const QVariantList expected{QString::fromUtf8(row.title), QString::fromUtf8(row.description), row.isPositive};
  Q_EMIT hub.buildSnackbar(QString::fromUtf8(row.key), row.isPositive, QStringLiteral("window-1"));
  Q_EMIT hub.buildPopup(QString::fromUtf8(row.key), row.isPositive, QStringLiteral("window-1"));
  ASSERT_EQ(firstSnackbars.count(), 1);
  EXPECT_EQ(firstSnackbars.at(0), expected);
  ASSERT_EQ(firstPopups.count(), 1);
  EXPECT_EQ(firstPopups.at(0), expected);
  EXPECT_EQ(secondSnackbars.count(), 0);
}

// The key doubles as the test's name, so keys must be unique and made of letters, digits or
// underscores. The last two rows pass true and still get the bad-request texts, so the flag plays
// no part in the lookup.
INSTANTIATE_TEST_SUITE_P(
    Table, PushStoreKeys,
    ::testing::Values(KeyCase{"kPtzOperationFailed", false, "video_edge_not_found_descr", "ptz_operation_failed"},
                      KeyCase{"kPrivacyManagerNotFound", true, "no_privacy_manager_space", ""},
                      KeyCase{"kVideoEdgeIsOffline", false, "video_edge_not_found_descr", "device_offline"},
                      KeyCase{"kPresetNotFound", true, "ptz_preset_not_found_title", "ptz_preset_not_found_descr"},
                      KeyCase{"kTooManyParallelExports", false, "too_many_parallel_exports_title",
                              "too_many_parallel_exports_descr"},
                      // Outside the table, letter case included: the bad-request row.
                      KeyCase{"kNoSuchKey", true, "bad_request_error_title", "bad_request_error_descr"},
                      KeyCase{"kptzoperationfailed", true, "bad_request_error_title", "bad_request_error_descr"}),
    // Each case is named after its key, so the test's name stays the same from build to build.
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.key); });

// Ready-made texts pass unchanged, without a table lookup.
TEST_F(PushStoreTest, ReadyMadePopupPassesUnchanged) {
  // The title is deliberately shaped like a key and the text holds markup, so a lookup or any
  // escaping on this path would change the result.
  Q_EMIT hub.showPopup(QStringLiteral("kBadRequest"), QStringLiteral("<b>x</b>"), false, QStringLiteral("window-1"));
  ASSERT_EQ(firstPopups.count(), 1);
  EXPECT_EQ(firstPopups.at(0), (QVariantList{QStringLiteral("kBadRequest"), QStringLiteral("<b>x</b>"), false}));
}

TEST_F(PushStoreTest, BlockingOverlayInOrder) {
  QStringList order;
  QObject::connect(&first, &PushStore::showBlockingPopup, [&order] { order << QStringLiteral("show"); });
  QObject::connect(&first, &PushStore::hideBlockingPopup, [&order] { order << QStringLiteral("hide"); });
  Q_EMIT hub.showBlockingPopup(QStringLiteral("window-1"));
  // Sent to the other window in between: if it leaked through, the list would read show, hide,
  // hide.
  Q_EMIT hub.hideBlockingPopup(QStringLiteral("window-2"));
  Q_EMIT hub.hideBlockingPopup(QStringLiteral("window-1"));
  EXPECT_EQ(order, (QStringList{QStringLiteral("show"), QStringLiteral("hide")}));
}

// Without a window id the store stays unconnected.
TEST_F(PushStoreTest, WithoutWindowIdNothingIsRelayed) {
  // The notice below also carries an empty id, so a store that merely compared ids would find a
  // match and relay it.
  PushStore unnamed{QString(), &hub, nullptr};
  QSignalSpy spy(&unnamed, &PushStore::showSnackbar);
  Q_EMIT hub.showSnackbar(QStringLiteral("t"), QStringLiteral("s"), true, QString());
  EXPECT_EQ(spy.count(), 0);
}

}  // namespace
}  // namespace desktop::videowall
